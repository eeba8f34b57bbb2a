#include "push_startup.h"

#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>

#include <memory>

#include "connectivity_info.h"
#include "device_info.h"
#include "install_paths.h"
#include "package_info.h"
#include "push_environment.h"
#include "vn_logger.h"
#include "vn_store.h"
#include "vn_user_config_mgr.h"
#include "vn_web_socket_mgr.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace push_startup_detail {

const QString kFallbackAppVersion = u"16.8.0.34767"_s;

QString packageValue(const QString& key) {
  const auto entries = packageInfo();
  for (const auto& [name, value] : entries) {
    if (name == key) return value;
  }
  return {};
}

// "<platform>/<cpu>" of the modules folder ("plugins/linux/x64"): the one place where the
// platform's names are decided.
QStringList platformParts() {
  QStringList parts = vn::platform::modulesDirName().split(u'/', Qt::SkipEmptyParts);
  if (!parts.isEmpty()) parts.removeFirst();
  return parts;
}

// The system's version as numbers joined by ".", e.g. "6.1.0" of "6.1.0-18-amd64"; empty when
// it cannot be read.
QString systemVersionText() {
  static const QRegularExpression numbers(u"^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"_s);
  const QRegularExpressionMatch match = numbers.match(QSysInfo::kernelVersion());
  if (!match.hasMatch()) {
    VnLogger::debug(u"[user_agent_utils] [_getDesktopOsVersion] failed: unreadable kernel version "_s +
                    QSysInfo::kernelVersion());
    return {};
  }
  QStringList parts;
  for (int i = 1; i <= 3; ++i) {
    if (!match.captured(i).isEmpty()) parts << match.captured(i);
  }
  return parts.join(u'.');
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
  static const QString version = []() -> QString {
    const QString package = packageValue(u"version"_s);
    if (package.isEmpty()) return kFallbackAppVersion;
    const QString build = packageValue(u"buildNumber"_s);
    return build.isEmpty() ? package : package + u"."_s + build;
  }();
  return version;
}

QString PushStartup::userAgent() {
  static const QString text = []() -> QString {
    QStringList parts = platformParts();
    const QString systemVersion = systemVersionText();
    if (!systemVersion.isEmpty()) parts << systemVersion;
    parts << u"appname=vornicRemoteClient"_s << u"mainyard"_s;
    return u"VNRC/"_s + appVersion() + u" ("_s + parts.join(u',') + u")"_s;
  }();
  return text;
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
