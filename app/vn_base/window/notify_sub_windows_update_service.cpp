/*
 * Picks session windows from the main window's registry by their key codes and sends each a
 * message through AppWindowManager. The ids are collected first, and the sends are started without
 * being awaited.
 */
#include "notify_sub_windows_update_service.h"

#include "app_main_window_manager.h"
#include "app_window_manager.h"

#include <QtCore/QUrlQuery>

using namespace Qt::Literals::StringLiterals;

QList<QString> NotifySubWindowsUpdateService::sessionWindowIds() {
  QList<QString> ids;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const QString path = entry->keyCode.section(u'?', 0, 0);
    if (path == u"remoteScreen"_s && !ids.contains(entry->windowId)) ids.append(entry->windowId);
  }
  return ids;
}

QList<QString> NotifySubWindowsUpdateService::desktopSessionWindowIds() {
  QList<QString> ids;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    // Only ids already taken are skipped, so a window with several entries is listed as soon as
    // one of them qualifies.
    if (entry->keyCode.section(u'?', 0, 0) != u"remoteScreen"_s || ids.contains(entry->windowId)) continue;
    const QUrlQuery query(entry->keyCode.section(u'?', 1));
    if (!query.hasQueryItem(u"pluginType"_s)) continue;
    bool ok = false;
    const int type = query.queryItemValue(u"pluginType"_s).toInt(&ok);
    // "pluginType=0" and "pluginType=abc" qualify, "pluginType=2" does not; a key code without the
    // item was skipped above.
    if ((ok ? type : 0) == 0) ids.append(entry->windowId);
  }
  return ids;
}

QCoro::Task<> NotifySubWindowsUpdateService::notifyUpdateService() {
  const QList<QString> ids = desktopSessionWindowIds();
  for (const QString& id : ids) {
    // The returned task is dropped; a QCoro task has already started and runs on without its
    // handle, so a slow window does not hold up the next.
    AppWindowManager::share().sendMessageToSub(u"AppWindowNotifyUpdateServiceSub"_s, id, QCborMap());
  }
  co_return;
}

QCoro::Task<> NotifySubWindowsUpdateService::notifyNetworkChanged(QCborMap payload) {
  const QList<QString> ids = sessionWindowIds();
  for (const QString& id : ids) {
    AppWindowManager::share().sendMessageToSub(u"AppWindowNotifyNetWorkChanged"_s, id, payload);
  }
  co_return;
}
