#include "push_startup.h"

#include <QtCore/QObject>

#include <memory>

#include "connectivity_info.h"
#include "device_info.h"
#include "install_paths.h"
#include "package_info.h"
#include "push_environment.h"
#include "user_agent_utils.h"
#include "vn_logger.h"
#include "vn_store.h"
#include "vn_user_config_mgr.h"
#include "vn_web_socket_mgr.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace push_startup_detail {

QString packageValue(const QString& key) {
  const auto entries = packageInfo();
  for (const auto& [name, value] : entries) {
    if (name == key) return value;
  }
  return {};
}

// Disconnects when the push channel drops its subscription.
struct ConnectivitySubscription {
  QMetaObject::Connection connection;
  ~ConnectivitySubscription() { QObject::disconnect(connection); }
};

std::shared_ptr<void> subscribeConnectivity(std::function<void(const QString&)> onChange) {
  vn::toolkit::ConnectivityInfo& info = vn::toolkit::ConnectivityInfo::instance();
  auto subscription = std::make_shared<ConnectivitySubscription>();
  subscription->connection =
      QObject::connect(&info, &vn::toolkit::ConnectivityInfo::changed, &info, std::move(onChange));
  info.start();
  return subscription;
}

}  // namespace push_startup_detail

using namespace push_startup_detail;

QString PushStartup::appVersion() {
  UserAgentUtils::setPackageInfo(packageValue(u"version"_s), packageValue(u"buildNumber"_s));
  return UserAgentUtils::appVersion();
}

// HTTP, web views and the push channel send one text.
QString PushStartup::userAgent() {
  appVersion();
  return UserAgentUtils::userAgent();
}

QCoro::Task<std::optional<QString>> PushStartup::deviceName() {
  const auto entries = vn::platform::deviceInfo();
  for (const auto& [name, value] : entries) {
    if (name == u"computerName"_s && !value.trimmed().isEmpty()) co_return value;
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PushStartup::finalLoginAccName() {
  QCoro::Task<std::optional<QString>> reading = VNStore::getFinalLoginAccName();
  const std::optional<QString> name = co_await std::move(reading);
  if (!name || name->isEmpty()) co_return std::nullopt;
  co_return name;
}

void PushStartup::init() {
  // The main window always runs the identity in local-service mode.
  WSStore::setLocalServiceMode(true);
  PushEnvironment::setStartupSources({&PushStartup::userAgent, &PushStartup::deviceName,
                                      &PushStartup::finalLoginAccName, &subscribeConnectivity});
  VNWebSocketMgr::share();
  // Changed server-side configurations arrive over the push channel.
  VNUserConfigMgr::share().attachUserConfigChange();
}

}  // namespace vn::app
