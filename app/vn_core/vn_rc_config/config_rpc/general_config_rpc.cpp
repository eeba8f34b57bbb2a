#include "config_rpc/general_config_rpc.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "config_rpc/service_config_port.h"
#include "rc_config_account.h"
#include "safe_cast.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kGeneralBase = u"base"_s;

QString baseText(const QString& key, const QString& defaultValue) {
  return serviceConfigPort().read(key, kGeneralBase, defaultValue);
}
bool baseNotZero(const QString& key, const QString& defaultValue) {
  return baseText(key, defaultValue) != u"0"_s;
}
bool baseIs(const QString& key, const QString& defaultValue, const QString& onText) {
  return baseText(key, defaultValue) == onText;
}
bool writeBase(const QString& key, const QString& value) {
  return serviceConfigPort().write(key, kGeneralBase, value);
}
QString flag(bool on) { return on ? u"1"_s : u"0"_s; }

}  // namespace

QString GeneralConfigRpc::serviceLogPath(QString path) {
  return path.replace(u"/private/var/log/"_s, u"/var/log/"_s);
}

QString GeneralConfigRpc::getLogPath() { return serviceLogPath(baseText(u"logpath"_s, {})); }
QString GeneralConfigRpc::getFileFlashPath() { return baseText(u"fileflashpath"_s, {}); }
QString GeneralConfigRpc::getShotScreenPath() { return baseText(u"screenshots_path"_s, {}); }
QString GeneralConfigRpc::getCloudStorageCachePath() {
  return baseText(u"cloud_disk_cache_dir"_s, {});
}
QString GeneralConfigRpc::getUpgrade() { return baseText(u"UpdateMode"_s, u"0"_s); }
bool GeneralConfigRpc::getAutoRun() {
  return serviceConfigPort().read(u"autorun"_s, u"Common"_s, u"1"_s) != u"0"_s;
}
bool GeneralConfigRpc::getAutoLogin() { return baseNotZero(u"autologin"_s, u"1"_s); }
bool GeneralConfigRpc::getPreventSleepOnStartup() {
  return baseNotZero(u"prevent_sleep_on_startup"_s, u"0"_s);
}
bool GeneralConfigRpc::getRemoteControlSettingSyn() {
  return baseNotZero(u"is_recover_last_rtparam"_s, u"1"_s);
}
bool GeneralConfigRpc::getRemoteControlFullScreen() {
  return baseNotZero(u"auto_full_screen"_s, u"0"_s);
}
bool GeneralConfigRpc::getRemoteControlMoveUpShowTitle() {
  return baseNotZero(u"full_screen_move_up"_s, u"1"_s);
}
bool GeneralConfigRpc::getRemoteControlCloseConfirm() {
  return baseNotZero(u"remote_window_close_confirm"_s, u"1"_s);
}
bool GeneralConfigRpc::getAiReportCloseConfirm() {
  return baseNotZero(u"aireport_window_close_confirm"_s, u"1"_s);
}
bool GeneralConfigRpc::getVisitFolderByFastcode() {
  return baseNotZero(u"limitexplorerpath"_s, u"0"_s);
}
bool GeneralConfigRpc::getSyncClipboardByFastcode() {
  return baseIs(u"forbidsynclipbrd"_s, u"0"_s, u"0"_s);
}
bool GeneralConfigRpc::getTransferFileByFastcode() {
  return baseIs(u"forbiddragdroptort"_s, u"0"_s, u"0"_s);
}
bool GeneralConfigRpc::getEnableAiConversationFloatingBall() {
  return baseIs(u"enable_ai_conversation_floating_ball"_s, u"0"_s, u"1"_s);
}
bool GeneralConfigRpc::getEnableRemotePrint() {
  return baseIs(u"enable_remote_print"_s, u"0"_s, u"1"_s);
}
bool GeneralConfigRpc::getEnableGameDriver() {
  return baseIs(u"enable_game_driver"_s, u"0"_s, u"1"_s);
}
bool GeneralConfigRpc::getTeamCircleTip() { return baseIs(u"team_circle_tip"_s, u"1"_s, u"1"_s); }

std::optional<bool> GeneralConfigRpc::getBetaPushEnabled() {
  const QString text = baseText(u"beta_push_enabled"_s, u"-1"_s);
  if (text == u"-1"_s) {
    return std::nullopt;
  }
  return text != u"0"_s;
}

std::optional<QDateTime> GeneralConfigRpc::getShowGuideLoginDialogDate() {
  const QString text = baseText(u"noprompt_guide_login_Date"_s, {});
  if (text.isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 seconds = text.toLongLong(&ok);
  if (!ok) {
    // The file is written outside the app; a damaged date only means the guide may show again.
    VnLogger::warning(u"[general_config_rpc] [getShowGuideLoginDialogDate] stored date is not a "
                      "number, ignored"_s);
    return std::nullopt;
  }
  return QDateTime::fromSecsSinceEpoch(seconds);
}

QString GeneralConfigRpc::encodeFolderList(const QStringList& folders) {
  if (folders.isEmpty()) {
    return {};
  }
  QJsonArray array;
  for (const QString& folder : folders) {
    array.append(QJsonObject{{u"folderpath"_s, folder}});
  }
  return QString::fromLatin1(QJsonDocument(array).toJson(QJsonDocument::Compact).toBase64());
}

std::optional<QStringList> GeneralConfigRpc::decodeFolderList(const QString& stored) {
  if (stored.isEmpty()) {
    return QStringList{};
  }
  const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    return std::nullopt;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    return std::nullopt;
  }
  QStringList folders;
  for (const QJsonValue& item : document.array()) {
    if (!item.isObject()) {
      return std::nullopt;
    }
    folders.append(item.toObject().value(u"folderpath"_s).toString());
  }
  return folders;
}

QStringList GeneralConfigRpc::getVisitFolderListByFastcode() {
  const std::optional<QStringList> folders =
      decodeFolderList(baseText(u"folderpathjson"_s, {}));
  if (!folders) {
    VnLogger::warning(
        u"[general_config_rpc] [getVisitFolderListByFastcode] stored folder list does not "
        "decode, read as empty"_s);
    return {};
  }
  return *folders;
}

QCoro::Task<bool> GeneralConfigRpc::setLogPath(QString path) {
  auto stored = SharedPreferencesUtils::setData(u"logpath"_s, path);
  co_await stored;
  const bool written = writeBase(u"logpath"_s, serviceLogPath(path));
  co_return written;
}

QCoro::Task<QString> GeneralConfigRpc::getVnccLogPath() {
  auto read = SharedPreferencesUtils::getData(u"logpath"_s, QString());
  const QVariant value = co_await read;
  co_return value.toString();
}

bool GeneralConfigRpc::setShotScreenPath(const QString& path) {
  return writeBase(u"screenshots_path"_s, path);
}
bool GeneralConfigRpc::setCloudStorageCachePath(const QString& path) {
  return writeBase(u"cloud_disk_cache_dir"_s, path);
}
bool GeneralConfigRpc::upgrade(const QString& mode) { return writeBase(u"UpdateMode"_s, mode); }

bool GeneralConfigRpc::autoRun(bool on) {
  IServiceConfigPort& port = serviceConfigPort();
  const bool green = port.write(u"startup"_s, u"Green"_s, flag(on));
  const bool common = port.write(u"autorun"_s, u"Common"_s, flag(on));
  if (port.isConnected()) {
    port.applyGroup(0);
  }
  return green && common;
}

bool GeneralConfigRpc::setBetaPushEnabled(bool on) {
  return writeBase(u"beta_push_enabled"_s, flag(on));
}
bool GeneralConfigRpc::setTeamCircleTip() { return writeBase(u"team_circle_tip"_s, u"0"_s); }
bool GeneralConfigRpc::remoteControlSettingSyn(bool on) {
  return writeBase(u"is_recover_last_rtparam"_s, flag(on));
}
bool GeneralConfigRpc::setRemoteControlCloseConfirm(bool on) {
  return writeBase(u"remote_window_close_confirm"_s, flag(on));
}
bool GeneralConfigRpc::setRemoteControlMoveUpShowTitle(bool on) {
  return writeBase(u"full_screen_move_up"_s, flag(on));
}
bool GeneralConfigRpc::setAiReportCloseConfirm(bool on) {
  return writeBase(u"aireport_window_close_confirm"_s, flag(on));
}
bool GeneralConfigRpc::setPreventSleepOnStartup(bool on) {
  return writeBase(u"prevent_sleep_on_startup"_s, flag(on));
}
bool GeneralConfigRpc::setEnableGameDriver(bool on) {
  return writeBase(u"enable_game_driver"_s, flag(on));
}
bool GeneralConfigRpc::setEnableRemotePrint(bool on) {
  return writeBase(u"enable_remote_print"_s, flag(on));
}
bool GeneralConfigRpc::setEnableAiConversationFloatingBall(bool on) {
  return writeBase(u"enable_ai_conversation_floating_ball"_s, flag(on));
}
bool GeneralConfigRpc::setVisitFolderByFastcode(bool on) {
  return writeBase(u"limitexplorerpath"_s, flag(on));
}
bool GeneralConfigRpc::setSyncClipboardByFastcode(bool on) {
  return writeBase(u"forbidsynclipbrd"_s, flag(!on));
}
bool GeneralConfigRpc::setTransferFileByFastcode(bool on) {
  return writeBase(u"forbiddragdroptort"_s, flag(!on));
}
bool GeneralConfigRpc::setVisitFolderListByFastcode(const QStringList& folders) {
  return writeBase(u"folderpathjson"_s, encodeFolderList(folders));
}

QCoro::Task<bool> GeneralConfigRpc::setFileFlashPath(QString path) {
  auto stored = SharedPreferencesUtils::setData(u"fileflashpath"_s, path);
  co_await stored;
  const bool written = writeBase(u"fileflashpath"_s, path);
  co_return written;
}

QCoro::Task<QString> GeneralConfigRpc::getVnccFileTransferPath() {
  auto read = SharedPreferencesUtils::getData(u"fileflashpath"_s, QString());
  const QVariant value = co_await read;
  co_return value.toString();
}

std::optional<bool> GeneralConfigRpc::getNeedHideHiddenFile() {
  const QString text = baseText(u"needHideHiddenFile"_s, {});
  if (text.isEmpty()) {
    return std::nullopt;
  }
  return SafeCast::toBool(text);
}

QCoro::Task<bool> GeneralConfigRpc::getVnccNeedHideHiddenFile() {
  auto read = SharedPreferencesUtils::getData(u"needHideHiddenFile"_s, true);
  const QVariant value = co_await read;
  co_return SafeCast::toBool(value, true);
}

QCoro::Task<bool> GeneralConfigRpc::getHotkeyEnable() {
  auto read = SharedPreferencesUtils::getData(u"hotkey_enable"_s, false);
  const QVariant value = co_await read;
  co_return value.isValid() && value.toBool();
}

QCoro::Task<bool> GeneralConfigRpc::getShowEmptyGroup() {
  auto read = SharedPreferencesUtils::getData(u"empty_group"_s, true);
  const QVariant value = co_await read;
  co_return !value.isValid() || value.toBool();
}

QCoro::Task<> GeneralConfigRpc::hotkeyEnable(bool on) {
  auto write = SharedPreferencesUtils::setData(u"hotkey_enable"_s, on);
  co_await write;
}

QCoro::Task<> GeneralConfigRpc::hotkeySetting(HotKey key, QString text) {
  auto write = SharedPreferencesUtils::setData(hot_key::storageKey(key), text);
  co_await write;
}

QCoro::Task<> GeneralConfigRpc::setKeyboardMapping(KeyboardMapType key, KeyboardMapType value) {
  auto write = SharedPreferencesUtils::setData(keyboard_map::storageKey(key),
                                               keyboard_map::code(value));
  co_await write;
}

QCoro::Task<> GeneralConfigRpc::setShowEmptyGroup(bool on) {
  auto write = SharedPreferencesUtils::setData(u"empty_group"_s, on);
  co_await write;
}

QCoro::Task<bool> GeneralConfigRpc::setNeedHideHiddenFile(bool on) {
  auto stored = SharedPreferencesUtils::setData(u"needHideHiddenFile"_s, flag(on));
  co_await stored;
  const bool written = writeBase(u"needHideHiddenFile"_s, flag(on));
  co_return written;
}

bool GeneralConfigRpc::getBindStatus() {
  return serviceConfigPort().read(rc_config_account::signedInName(), u"need_bind"_s, u"0"_s) !=
         u"0"_s;
}

QStringList GeneralConfigRpc::getFolderSharePath() {
  IServiceConfigPort& port = serviceConfigPort();
  QStringList paths;
  if (!port.isConnected()) {
    return paths;
  }
  const QString section = rc_config_account::signedInName();
  for (int index = 0; index < 4; ++index) {
    const QString path = port.read(u"filepath"_s + QString::number(index), section, {});
    if (!path.isEmpty()) {
      paths.append(path);
    }
  }
  return paths;
}

bool GeneralConfigRpc::setLanguage(int language) {
  return writeBase(u"language"_s, QString::number(language));
}

QString GeneralConfigRpc::loginTypeValue(const QString& loginName) {
  if (loginName == u"admin-wechat"_s) {
    return u"3"_s;
  }
  if (loginName == u"admin-mobile"_s) {
    return u"2"_s;
  }
  if (loginName == u"admin-code"_s) {
    return u"1"_s;
  }
  return u"0"_s;
}

bool GeneralConfigRpc::loginType(const QString& loginName) {
  return writeBase(u"login_type"_s, loginTypeValue(loginName));
}

bool GeneralConfigRpc::autoLogin(bool on, const QString& account) {
  // All four go even when one is dropped, so the file never holds half of a switch.
  bool written = writeBase(u"autologin"_s, flag(on));
  written = writeBase(u"auto_account"_s, on ? account : QString()) && written;
  written = writeBase(u"auto_bind_account"_s, flag(on)) && written;
  written = writeBase(u"enter_account_login"_s, flag(!on)) && written;
  return written;
}

bool GeneralConfigRpc::unBindDeviceList(bool autoUnbind, bool clearPasswordData) {
  IServiceConfigPort& port = serviceConfigPort();
  writeBase(u"bind_account"_s, {});
  writeBase(u"noneed_tip_account"_s, {});
  writeBase(u"need_bind"_s, flag(autoUnbind));
  port.write(rc_config_account::signedInName(), u"need_bind"_s, flag(autoUnbind));
  if (!port.isSupported()) {
    return true;
  }
  if (!port.isConnected()) {
    return false;
  }
  return port.unbind(clearPasswordData);
}
