#include "config_rpc/general_config_rpc.h"

#include <utility>

#include "config_rpc/service_config_port.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMoreBase = u"base"_s;

QString moreBaseText(const QString& key, const QString& defaultValue) {
  return serviceConfigPort().read(key, kMoreBase, defaultValue);
}
bool moreWriteBase(const QString& key, const QString& value) {
  return serviceConfigPort().write(key, kMoreBase, value);
}
// The stored bool; `absent` when the store gives nothing or no bool.
QCoro::Task<bool> preferenceBool(QString key, bool defaultValue, bool absent) {
  auto read = SharedPreferencesUtils::getData(key, defaultValue);
  const QVariant value = co_await read;
  co_return value.typeId() == QMetaType::Bool ? value.toBool() : absent;
}
QCoro::Task<QString> preferenceText(QString key) {
  auto read = SharedPreferencesUtils::getData(key, QString());
  const QVariant value = co_await read;
  co_return value.toString();
}

}  // namespace

QString GeneralConfigRpc::getSeamlessPath() { return moreBaseText(u"seamless_path"_s, {}); }
QString GeneralConfigRpc::getOldVersion() { return moreBaseText(u"old_version"_s, {}); }
bool GeneralConfigRpc::setOldVersion() { return moreWriteBase(u"old_version"_s, {}); }
bool GeneralConfigRpc::getEnableVirtualScreen() {
  return moreBaseText(u"enable_idd"_s, u"0"_s) == u"1"_s;
}
bool GeneralConfigRpc::setEnableVirtualScreen() { return moreWriteBase(u"enable_idd"_s, u"1"_s); }
bool GeneralConfigRpc::getIsShowedGuideLoginDialog() {
  return moreBaseText(u"noprompt_guide_login"_s, u"0"_s) == u"1"_s;
}
bool GeneralConfigRpc::setShowGuideLoginDialogDate(qint64 seconds) {
  const bool flagged = moreWriteBase(u"noprompt_guide_login"_s, u"1"_s);
  return moreWriteBase(u"noprompt_guide_login_Date"_s, QString::number(seconds)) && flagged;
}

QCoro::Task<std::optional<QString>> GeneralConfigRpc::getHotkeySetting(HotKey key) {
  auto read = SharedPreferencesUtils::getData(hot_key::storageKey(key), QString());
  const QVariant value = co_await read;
  co_return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QCoro::Task<std::optional<KeyboardMapType>> GeneralConfigRpc::getKeyboardMapping(
    KeyboardMapType key) {
  auto read = SharedPreferencesUtils::getData(keyboard_map::storageKey(key), 0);
  const QVariant value = co_await read;
  co_return keyboard_map::fromCode(value.toLongLong());
}

QCoro::Task<bool> GeneralConfigRpc::getGroupToggleGuide() {
  return preferenceBool(u"group_toggle_guide"_s, false, false);
}
QCoro::Task<> GeneralConfigRpc::setGroupToggleGuide() {
  auto write = SharedPreferencesUtils::setData(u"group_toggle_guide"_s, true);
  co_await write;
}
QCoro::Task<QString> GeneralConfigRpc::getVnccShotScreenPath() {
  return preferenceText(u"keyShotScreenPath"_s);
}
QCoro::Task<> GeneralConfigRpc::setVnccShotScreenPath(QString path) {
  auto write = SharedPreferencesUtils::setData(u"keyShotScreenPath"_s, path);
  co_await write;
}
QCoro::Task<bool> GeneralConfigRpc::getVnccRemoteControlSettingSyn() {
  return preferenceBool(u"keyRemoteControlSettingSyn"_s, true, true);
}
QCoro::Task<bool> GeneralConfigRpc::getVnccRemoteControlFullScreen() {
  return preferenceBool(u"keyRemoteControlFullScreen"_s, false, false);
}
QCoro::Task<bool> GeneralConfigRpc::getVnccRemoteControlCloseConfirm() {
  auto read = SharedPreferencesUtils::getData(u"keyRemoteControlCloseConfirm"_s, false);
  const QVariant value = co_await read;
  if (!value.isValid()) {
    co_return true;
  }
  co_return value.typeId() == QMetaType::Bool && value.toBool();
}

QCoro::Task<std::variant<int, bool>> GeneralConfigRpc::bindDeviceList(QString deviceName, QString macAddress,
                                                                      QString appVersion) {
  IClientBinder* binder = VNRcConfigRpc::share().clientBinder();
  if (binder == nullptr) {
    VnLogger::warning(u"[general_config_rpc] [bindDeviceList] no binder installed"_s);
    co_return std::variant<int, bool>(-1);
  }
  QCoro::Task<std::variant<int, bool>> binding = binder->clientBind(std::move(deviceName), std::move(macAddress),
                                                                    std::move(appVersion));
  co_return co_await std::move(binding);
}
