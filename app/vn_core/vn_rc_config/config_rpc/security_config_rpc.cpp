#include "config_rpc/security_config_rpc.h"

#include "config_rpc/service_config_port.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSecurity = u"Security"_s;
const QString kLocalSecurity = u"local_security"_s;
const QString kMessageNotify = u"mesage_notify"_s;

QString securityFlag(bool on) { return on ? u"1"_s : u"0"_s; }

bool securityNotZero(const QString& section, const QString& key, const QString& defaultValue) {
  return serviceConfigPort().read(key, section, defaultValue) != u"0"_s;
}

// Writes one value and, when it went through, applies `group` (none for a negative one).
bool writeAndApply(const QString& section, const QString& key, const QString& value, int group) {
  IServiceConfigPort& port = serviceConfigPort();
  if (!port.write(key, section, value)) {
    return false;
  }
  if (group >= 0 && port.isConnected()) {
    port.applyGroup(group);
  }
  return true;
}

constexpr int kNoGroup = -100;

}  // namespace

bool SecurityConfigRpc::getUseSysuser() {
  return securityNotZero(kSecurity, u"usewindowuser"_s, u"1"_s);
}
bool SecurityConfigRpc::getUsecustomPassword() {
  return securityNotZero(kSecurity, u"usecustomPassword"_s, u"0"_s);
}
bool SecurityConfigRpc::getUseAppAuth() {
  return serviceConfigPort().read(u"useappauthorization"_s, kSecurity, u"0"_s) == u"1"_s;
}
bool SecurityConfigRpc::getDoubleVerification() {
  return securityNotZero(kSecurity, u"code_access_request"_s, u"0"_s);
}
QString SecurityConfigRpc::getVcodeRefreshRule() {
  return serviceConfigPort().read(u"host_id_freq"_s, kSecurity, u"2"_s);
}
QString SecurityConfigRpc::getAutoLockedScreen() {
  return serviceConfigPort().read(u"autolockdesktop_new"_s, kLocalSecurity, u"2"_s);
}
bool SecurityConfigRpc::getEnableIPFilter() {
  return securityNotZero(kSecurity, u"Enable"_s, u"0"_s);
}
ConfigIpLimitType SecurityConfigRpc::getIpLimitType() {
  return serviceConfigPort().read(u"switch"_s, kSecurity, u"0"_s) == u"0"_s
             ? ConfigIpLimitType::blacklist
             : ConfigIpLimitType::whitelist;
}
QStringList SecurityConfigRpc::getIpLimitList(const QString& typeValue) {
  const QString key = typeValue == u"1"_s ? u"whitelist"_s : u"blacklist"_s;
  return serviceConfigPort().read(key, kSecurity, {}).split(u',', Qt::SkipEmptyParts);
}
ConfigIpLimitModel SecurityConfigRpc::getIpLimitConfig() {
  ConfigIpLimitModel model;
  model.type = getIpLimitType();
  model.ipList = getIpLimitList(value(model.type));
  return model;
}
bool SecurityConfigRpc::getEnableTimeFilter() {
  return securityNotZero(kSecurity, u"EnableLimitLoginAccess"_s, u"0"_s);
}
QStringList SecurityConfigRpc::getTimeFilterList() {
  return serviceConfigPort()
      .read(u"limitloginaccesstime"_s, kSecurity, {})
      .split(u';', Qt::SkipEmptyParts);
}
bool SecurityConfigRpc::getCertificateVerify() {
  return serviceConfigPort().read(u"certificate"_s, kLocalSecurity, u"0"_s) == u"0"_s;
}
bool SecurityConfigRpc::getMousePriority() {
  return securityNotZero(u"base"_s, u"controlled_mouse_priority"_s, u"1"_s);
}
bool SecurityConfigRpc::getEnablePrivacyScreen() {
  return securityNotZero(kLocalSecurity, u"enableDPMS"_s, u"0"_s);
}
bool SecurityConfigRpc::getEnableAssistance() {
  return securityNotZero(kSecurity, u"HarassOption"_s, u"1"_s);
}
bool SecurityConfigRpc::getDeviceMessage() {
  return securityNotZero(kMessageNotify, u"devicemessage"_s, u"1"_s);
}
bool SecurityConfigRpc::getControlMessage() {
  return securityNotZero(kMessageNotify, u"controlmessage"_s, u"1"_s);
}
bool SecurityConfigRpc::getAdvertMessage() {
  return securityNotZero(kMessageNotify, u"advertmessage"_s, u"1"_s);
}

bool SecurityConfigRpc::accessPwd(bool on) {
  return writeAndApply(kSecurity, u"usecustomPassword"_s, securityFlag(on), kNoGroup);
}
bool SecurityConfigRpc::useAppAuth() {
  return writeAndApply(kSecurity, u"useappauthorization"_s, u"0"_s, 6);
}
bool SecurityConfigRpc::useSysuser(bool on) {
  return writeAndApply(kSecurity, u"usewindowuser"_s, securityFlag(on), 6);
}
bool SecurityConfigRpc::setEnableAssistance(bool on) {
  return writeAndApply(kSecurity, u"HarassOption"_s, securityFlag(on), 4);
}
bool SecurityConfigRpc::doubleVerification(bool on) {
  return writeAndApply(kSecurity, u"code_access_request"_s, securityFlag(on), 9);
}
bool SecurityConfigRpc::vcodeRefreshRules(const QString& rule) {
  return writeAndApply(kSecurity, u"host_id_freq"_s, rule, 1);
}
bool SecurityConfigRpc::autoLockedScreen(const QString& rule) {
  return writeAndApply(kLocalSecurity, u"autolockdesktop_new"_s, rule, 2);
}
bool SecurityConfigRpc::setPrivacyScreen(bool on) {
  return writeAndApply(kLocalSecurity, u"enableDPMS"_s, securityFlag(on), kNoGroup);
}
bool SecurityConfigRpc::setMousePriority(bool on) {
  return writeAndApply(u"base"_s, u"controlled_mouse_priority"_s, securityFlag(on), kNoGroup);
}
bool SecurityConfigRpc::setEnableIPFilter(bool on) {
  return writeAndApply(kSecurity, u"Enable"_s, securityFlag(on), 3);
}
bool SecurityConfigRpc::setIpLimit(ConfigIpLimitType type,
                                   const std::optional<QStringList>& list) {
  if (!list) {
    // The filter in force follows the screen: a changed type is applied at once.
    return writeAndApply(kSecurity, u"switch"_s, value(type), 3);
  }
  if (!writeAndApply(kSecurity, u"switch"_s, value(type), kNoGroup)) {
    return false;
  }
  const QString key = type == ConfigIpLimitType::whitelist ? u"whitelist"_s : u"blacklist"_s;
  return writeAndApply(kSecurity, key, list->join(u','), 3);
}
bool SecurityConfigRpc::setEnableTimeFilter(bool on) {
  return writeAndApply(kSecurity, u"EnableLimitLoginAccess"_s, securityFlag(on), 3);
}
bool SecurityConfigRpc::setTimeFilterList(const QStringList& ranges) {
  return writeAndApply(kSecurity, u"limitloginaccesstime"_s, ranges.join(u';'), 3);
}
bool SecurityConfigRpc::setCertificateVerify(bool on) {
  if (!writeAndApply(kLocalSecurity, u"certificate"_s, on ? u"0"_s : u"1"_s, kNoGroup)) {
    return false;
  }
  serviceConfigPort().setAuthMode(on);
  return true;
}
bool SecurityConfigRpc::advertMessage(bool on) {
  return writeAndApply(kMessageNotify, u"advertmessage"_s, securityFlag(on), 16);
}
bool SecurityConfigRpc::deviceMessage(bool on) {
  return writeAndApply(kMessageNotify, u"devicemessage"_s, securityFlag(on), 13);
}
bool SecurityConfigRpc::controlMessage(bool on) {
  return writeAndApply(kMessageNotify, u"controlmessage"_s, securityFlag(on), 15);
}
