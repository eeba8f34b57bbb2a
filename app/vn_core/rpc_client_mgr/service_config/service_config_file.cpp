#include "service_config_file.h"

#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <exception>

#include "shared_preferences_utils.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets the preference write finish on its own; a failure is logged, never thrown at the caller.
void runPreferenceWrite(QString key, QString value) {
  [](QString storedKey, QString storedValue) -> QCoro::Task<> {
    try {
      auto write = SharedPreferencesUtils::setData(std::move(storedKey), QVariant(storedValue));
      co_await write;
    } catch (const std::exception& error) {
      VnLogger::error(u"[service_config_file] [setConfigToService] preference write failed"_s,
                      error);
    }
  }(std::move(key), std::move(value));
}

}  // namespace

QString getConfigFromService(const QString& key, const QString& section,
                             const QString& defaultValue) {
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  if (mgr.isConnect()) {
    return mgr.getConfig(section, key, defaultValue);
  }
  return defaultValue;
}

bool setConfigToService(const QString& key, const QString& section, const QString& value) {
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  if (!mgr.supportRpc()) {
    runPreferenceWrite(key, value);
    return true;
  }
  if (!mgr.isConnect()) {
    // The value itself may be a password; only where it was meant to go is logged.
    VnLogger::warning(
        u"[service_config_file] [setConfigToService] service not connected, value dropped: "_s +
        section + u'/' + key);
    return false;
  }
  // The service answers 0 for a value it keeps; anything else is a refusal the caller must not
  // show as saved.
  const int answer = mgr.setConfig(section, key, value);
  if (answer != 0) {
    VnLogger::warning(u"[service_config_file] [setConfigToService] service refused "_s + section +
                      u'/' + key + u": "_s + QString::number(answer));
    return false;
  }
  return true;
}
