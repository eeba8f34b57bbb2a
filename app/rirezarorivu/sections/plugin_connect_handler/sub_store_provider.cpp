#include "sub_store_provider.h"

#include "app_window_manager.h"
#include "plugin_opener_services.h"
#include "vn_logger.h"
#include "vn_window_info.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

QString SubStoreProvider::getLocalFastCode() {
  const QString code = AppWindowManager::share().isSubWindow()
                           ? VNWindowInfo::share().localFastcode
                           : PluginOpenerServices::instance().signedInLocalFastcode().value_or(QString());
  if (code.isEmpty()) {
    VnLogger::warning(u"[substore_info] [getLocalFastCode] warning - local fast code is empty, unable to retrieve fast code information"_s);
  }
  return code;
}

QCoro::Task<QString> SubStoreProvider::refreshChangeControlCode(QString fastcode) {
  if (fastcode.isEmpty()) co_return QString();
  const QCborValue answer = co_await AppWindowManager::share().sendMessageToMain(
      u"refreshChangeControlCode"_s, cborMap(u"fastcode"_s, fastcode));
  co_return answer.isUndefined() || answer.isNull() ? QString() : windowValueText(answer);
}
