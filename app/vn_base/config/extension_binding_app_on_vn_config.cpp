// The app keys of VNConfig, in the "config" store.
#include <QtCore/QCryptographicHash>

#include "vn_config.h"
#include "vn_config_default.h"

using namespace Qt::Literals::StringLiterals;

namespace app_config_keys {

const QString autoLogin = u"autoLogin"_s;
const QString appLockPwd = u"appLockPwd"_s;
const QString upgradeRemindTime = u"upgradeRemindTime"_s;
const QString language = u"language"_s;
const QString mcpTransport = u"mcpTransport"_s;
const QString mcpPort = u"mcpPort"_s;
const QString mcpEnabled = u"mcpEnabled"_s;
const QString httpPort = u"httpPort"_s;
const QString betaInviteShown = u"beta_invite_shown"_s;
const QString appKey = u"appkey"_s;
const QString logPath = u"logPath"_s;

int portOr(const std::optional<QString>& text, int fallback) {
  bool ok = false;
  const int port = text ? text->toInt(&ok) : 0;
  return ok ? port : fallback;
}

QString flag(bool value) { return value ? u"1"_s : u"0"_s; }

}  // namespace app_config_keys

namespace appk = app_config_keys;

QCoro::Task<bool> VNConfig::getAutoLogin() {
  if (_savedAutoLogin) {
    const std::optional<bool> saved = co_await _savedAutoLogin();
    if (saved) {
      co_return *saved;
    }
  }
  const std::optional<QString> stored = co_await _store.get(appk::autoLogin);
  co_return stored.value_or(u"1"_s) == u"1"_s;
}

QCoro::Task<> VNConfig::setAutoLogin(bool value) { co_await _store.set(appk::autoLogin, appk::flag(value)); }

QCoro::Task<std::optional<QString>> VNConfig::getAppLockPwd() {
  co_return co_await _store.get(appk::appLockPwd);
}

QCoro::Task<> VNConfig::setAppLockPwd(QString password) {
  const QString stored =
      password.isEmpty()
          ? u""_s
          : QString::fromLatin1(
                QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
  co_await _store.set(appk::appLockPwd, stored);
  notifyListeners();
}

QCoro::Task<std::optional<QString>> VNConfig::getUpgradeRemindTime() {
  co_return co_await _store.get(appk::upgradeRemindTime);
}

QCoro::Task<> VNConfig::setUpgradeRemindTime(QString value) {
  co_await _store.set(appk::upgradeRemindTime, std::move(value));
}

QCoro::Task<QLocale> VNConfig::getLanguage() {
  const std::optional<QString> code = co_await _store.get(appk::language);
  co_return QLocale(code.value_or(VNConfigDefault::language()));
}

QCoro::Task<QString> VNConfig::getMcpTransport() {
  const std::optional<QString> stored = co_await _store.get(appk::mcpTransport);
  co_return stored.value_or(u"stdio"_s);
}

QCoro::Task<> VNConfig::setMcpTransport(QString value) {
  co_await _store.set(appk::mcpTransport, std::move(value));
  notifyListeners();
}

QCoro::Task<int> VNConfig::getMcpPort() {
  const std::optional<QString> stored = co_await _store.get(appk::mcpPort);
  co_return appk::portOr(stored, 8080);
}

QCoro::Task<> VNConfig::setMcpPort(int port) {
  co_await _store.set(appk::mcpPort, QString::number(port));
  notifyListeners();
}

QCoro::Task<bool> VNConfig::getMcpEnabled() {
  const std::optional<QString> stored = co_await _store.get(appk::mcpEnabled);
  co_return stored == u"1"_s;
}

QCoro::Task<> VNConfig::setMcpEnabled(bool value) {
  co_await _store.set(appk::mcpEnabled, appk::flag(value));
  notifyListeners();
}

QCoro::Task<int> VNConfig::getHttpPort() {
  const std::optional<QString> stored = co_await _store.get(appk::httpPort);
  co_return appk::portOr(stored, 8908);
}

QCoro::Task<> VNConfig::setHttpPort(int port) {
  co_await _store.set(appk::httpPort, QString::number(port));
  notifyListeners();
}

QCoro::Task<bool> VNConfig::getBetaInviteShown() {
  const std::optional<QString> stored = co_await _store.get(appk::betaInviteShown);
  co_return stored == u"1"_s;
}

QCoro::Task<> VNConfig::setBetaInviteShown() {
  co_await _store.set(appk::betaInviteShown, u"1"_s);
  notifyListeners();
}

QCoro::Task<QString> VNConfig::getAppKey() {
  const std::optional<QString> stored = co_await _store.get(appk::appKey);
  co_return stored.value_or(VNConfigDefault::appKey());
}

QCoro::Task<> VNConfig::setAppKey(QString value) { co_await _store.set(appk::appKey, std::move(value)); }

QCoro::Task<QString> VNConfig::getLogPath() {
  const std::optional<QString> stored = co_await _store.get(appk::logPath);
  co_return stored.value_or(VNConfigDefault::logPath());
}

QCoro::Task<> VNConfig::setLogPath(QString value) {
  co_await _store.set(appk::logPath, std::move(value));
  notifyListeners();
}
