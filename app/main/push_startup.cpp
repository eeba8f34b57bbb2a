#include "push_startup.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>

#include <memory>

#include "connectivity_info.h"
#include "device_info.h"
#include "install_paths.h"
#include "p_store.h"
#include "package_info.h"
#include "pexa_path_define.h"
#include "push_environment.h"
#include "user_agent_utils.h"
#include "vn_logger.h"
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

// The accounts folder's hand-over file, written by the classic client.
std::optional<QString> handOverLoginName() {
  QFile file(QDir(PPathDefine::getUserAppSupport()).filePath(u"accounts/finalLoginName"_s));
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  const QString name = document.object().value(u"finalLoginName"_s).toString();
  if (!document.isObject() || name.isEmpty()) return std::nullopt;
  return name;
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
  const std::optional<QString> handedOver = handOverLoginName();
  if (handedOver) co_return handedOver;
  auto read = PStore::share().get(u"finalLoginName"_s);
  const std::optional<QString> stored = co_await read;
  if (!stored || stored->isEmpty()) co_return std::nullopt;
  co_return stored;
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
