#include "notify_sub_windows_update_service.h"

#include "app_main_window_manager.h"
#include "app_window_manager.h"

using namespace Qt::Literals::StringLiterals;

QList<QString> NotifySubWindowsUpdateService::sessionWindowIds() {
  QList<QString> ids;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const QString path = entry->keyCode.section(u'?', 0, 0);
    if (path == u"remoteScreen"_s && !ids.contains(entry->windowId)) ids.append(entry->windowId);
  }
  return ids;
}

QCoro::Task<> NotifySubWindowsUpdateService::notifyNetworkChanged(QCborMap payload) {
  const QList<QString> ids = sessionWindowIds();
  for (const QString& id : ids) {
    AppWindowManager::share().sendMessageToSub(u"AppWindowNotifyNetWorkChanged"_s, id, payload);
  }
  co_return;
}
