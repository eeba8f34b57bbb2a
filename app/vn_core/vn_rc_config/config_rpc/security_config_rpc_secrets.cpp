#include "config_rpc/rc_secret_cipher.h"
#include "config_rpc/security_config_rpc.h"
#include "config_rpc/service_config_port.h"
#include "shared_preferences_utils.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSecretsSecurity = u"Security"_s;
const QString kLockSection = u"encry_localpwd"_s;
constexpr int kSignInGroup = 6;

QString lockPwdFactor() {
  return serviceConfigPort().read(u"encry_lock_pwd_key"_s, u"base"_s, {});
}

}  // namespace

QString sensitiveConfigName(SensitiveConfig config) {
  switch (config) {
    case SensitiveConfig::process_run: return u"process_run"_s;
    case SensitiveConfig::process_run_list: return u"process_run_list"_s;
    case SensitiveConfig::sensitive_process: return u"sensitive_process"_s;
    case SensitiveConfig::sensitive_process_list: return u"sensitive_process_list"_s;
    case SensitiveConfig::show_sensitive_process: return u"show_sensitive_process"_s;
  }
  return {};
}

QString SecurityConfigRpc::getSensitiveProcess(SensitiveConfig config) {
  return serviceConfigPort().read(sensitiveConfigName(config), kSecretsSecurity, {});
}

bool SecurityConfigRpc::setSensitiveProcess(SensitiveConfig config, const QString& text) {
  IServiceConfigPort& port = serviceConfigPort();
  if (!port.write(sensitiveConfigName(config), kSecretsSecurity, text)) {
    return false;
  }
  if (port.isConnected()) {
    port.applyGroup(12);
  }
  return true;
}

void SecurityConfigRpc::reloginControled() { serviceConfigPort().reloginControled(); }

std::optional<QString> SecurityConfigRpc::setAccessPwd(const QString& password,
                                                       const QString& tips, bool use) {
  const std::optional<QString> factor = rc_security_env::accessPasswordFactor();
  const bool needPassword = use || !password.isEmpty();
  const bool needTips = !tips.isEmpty();
  QString encryptedPassword;
  QString encryptedTips;
  // Without the installation's factor the service could not read what we wrote.
  if (factor || !(needPassword || needTips)) {
    IRcSecretCipher& cipher = rc_security_env::cipher();
    encryptedPassword = cipher.encrypt(password, false, factor);
    encryptedTips = cipher.encrypt(tips, true, factor);
  }
  if ((needPassword && encryptedPassword.isEmpty()) || (needTips && encryptedTips.isEmpty())) {
    return kAccessPwdEncryptFailed;
  }
  IServiceConfigPort& port = serviceConfigPort();
  if (!port.write(u"usecustomPassword"_s, kSecretsSecurity, use ? u"1"_s : u"0"_s)) {
    return kAccessPwdDropped;
  }
  bool written = port.write(u"CustomPassword"_s, kSecretsSecurity, encryptedPassword);
  written = port.write(u"CustomPasswordTips"_s, kSecretsSecurity, encryptedTips) && written;
  if (!written) {
    return kAccessPwdDropped;
  }
  if (port.isConnected()) {
    port.applyGroup(kSignInGroup);
  }
  return std::nullopt;
}

QString SecurityConfigRpc::getLockPwd(const QString& account) {
  return serviceConfigPort().read(account, kLockSection, {});
}

bool SecurityConfigRpc::getLockStatus(const QString& account) {
  return !getLockPwd(account).isEmpty();
}

QString SecurityConfigRpc::encryptLockPwd(const QString& text) {
  return rc_security_env::cipher().encrypt(text, false, lockPwdFactor());
}

QString SecurityConfigRpc::decryptLockPwd(const QString& text) {
  return rc_security_env::cipher().decrypt(text, false, lockPwdFactor());
}

QCoro::Task<bool> SecurityConfigRpc::setLockPwd(QString account, QString password) {
  const QString encrypted = password.isEmpty() ? QString() : encryptLockPwd(password);
  if (!password.isEmpty() && encrypted.isEmpty()) {
    // Storing the empty text would silently remove the lock the user asked for.
    VnLogger::warning(u"[security_config_rpc] [setLockPwd] lock password encryption failed, "
                      "nothing stored"_s);
    co_return false;
  }
  if (!serviceConfigPort().write(account, kLockSection, encrypted)) {
    co_return false;
  }
  auto store = setVnccLockPwd(encrypted);
  co_await store;
  co_return true;
}

QCoro::Task<> SecurityConfigRpc::setVnccLockPwd(QString text) {
  auto store = VNConfig::share().setAppLockPwd(text);
  co_await store;
}

QCoro::Task<QString> SecurityConfigRpc::getVnccLockPwd() {
  auto read = VNConfig::share().getAppLockPwd();
  const std::optional<QString> stored = co_await read;
  co_return stored.value_or(QString());
}

QCoro::Task<bool> SecurityConfigRpc::getVnccLockStatus() {
  auto read = getVnccLockPwd();
  const QString stored = co_await read;
  co_return !stored.isEmpty();
}

QCoro::Task<bool> SecurityConfigRpc::getVnccCertificateVerify() {
  auto read = SharedPreferencesUtils::getData(u"keyCertificateVerify"_s, u"0"_s);
  const QVariant stored = co_await read;
  co_return stored.toString() == u"0"_s;
}

QCoro::Task<bool> SecurityConfigRpc::getAdvertMessagevncc() {
  auto read = SharedPreferencesUtils::getData(u"keyAdvertMessage"_s, u"1"_s);
  const QVariant stored = co_await read;
  co_return stored.toString() == u"1"_s;
}

QCoro::Task<std::optional<bool>> SecurityConfigRpc::curuserHavePwd() {
  IServiceConfigPort& port = serviceConfigPort();
  const QString cached = port.read(u"no_window_user_pwd"_s, u"base"_s, {});
  if (!cached.isEmpty()) {
    co_return cached == u"0"_s;
  }
  const std::shared_ptr<IRcShellChannel> shell = rc_security_env::shellChannel();
  if (!shell) {
    co_return std::nullopt;
  }
  bool available = false;
  try {
    auto ask = shell->getSystemAccountAvailable();
    available = co_await ask;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[security_config_rpc] [curuserHavePwd] shell did not answer: "_s +
                      QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }
  port.write(u"no_window_user_pwd"_s, u"base"_s, available ? u"0"_s : u"1"_s);
  co_return available;
}
