#include "config_rpc/vn_rc_config_rpc.h"

#include <algorithm>

#include "config_rpc/general_config_rpc.h"
#include "config_rpc/security_config_rpc.h"
#include "vn_rc_config.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

VNRcConfigRpc& VNRcConfigRpc::share() {
  static VNRcConfigRpc instance;
  return instance;
}

void VNRcConfigRpc::addListener(const std::shared_ptr<IVNRcConfigRpcListener>& listener) {
  if (!listener) {
    return;
  }
  const bool known = std::any_of(_listeners.begin(), _listeners.end(), [&](const auto& entry) {
    return entry.lock() == listener;
  });
  if (!known) {
    _listeners.push_back(listener);
  }
}

void VNRcConfigRpc::removeListener(const IVNRcConfigRpcListener* listener) {
  const auto found = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& entry) {
    return entry.lock().get() == listener;
  });
  if (found != _listeners.end()) {
    _listeners.erase(found);
  }
}

void VNRcConfigRpc::notifyListeners(VNRcConfigKeys key, const QVariant& value) {
  const QVariantMap change{{vnRcConfigKeyName(key), value}};
  // A listener may add or remove listeners while it is told; walk a snapshot.
  const auto snapshot = _listeners;
  for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
    if (const auto listener = entry->lock()) {
      listener->callbackRpcVNRcConfigChange(key, change);
    }
  }
  std::erase_if(_listeners, [](const auto& entry) { return entry.expired(); });
}

void VNRcConfigRpc::notifyRefused(VNRcConfigKeys key) {
  const auto snapshot = _listeners;
  for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
    if (const auto listener = entry->lock()) listener->callbackRpcVNRcConfigRefused(key);
  }
}

bool VNRcConfigRpc::notifyIfWritten(bool written, VNRcConfigKeys key, const QVariant& value) {
  if (!written) {
    VnLogger::warning(u"[vn_rc_config_rpc] [notifyIfWritten] write of "_s + vnRcConfigKeyName(key) +
                      u" was dropped, listeners not told"_s);
    notifyRefused(key);
    return false;
  }
  notifyListeners(key, value);
  return true;
}

QCoro::Task<bool> VNRcConfigRpc::setLogPath(QString path) {
  auto write = GeneralConfigRpc::setLogPath(path);
  const bool written = co_await write;
  co_return notifyIfWritten(written, VNRcConfigKeys::logPath, path);
}

bool VNRcConfigRpc::setShotScreenPath(const QString& path) {
  return notifyIfWritten(GeneralConfigRpc::setShotScreenPath(path), VNRcConfigKeys::screenshotsPath,
                         path);
}
bool VNRcConfigRpc::setCloudStorageCachePath(const QString& path) {
  return notifyIfWritten(GeneralConfigRpc::setCloudStorageCachePath(path),
                         VNRcConfigKeys::cloudStorageCachePath, path);
}
bool VNRcConfigRpc::setUpdateMode(const QString& mode) {
  return notifyIfWritten(GeneralConfigRpc::upgrade(mode), VNRcConfigKeys::updateMode, mode);
}
bool VNRcConfigRpc::setAutoRun(bool on) {
  return notifyIfWritten(GeneralConfigRpc::autoRun(on), VNRcConfigKeys::autoRun, on);
}
bool VNRcConfigRpc::setBetaPushEnabled(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setBetaPushEnabled(on), VNRcConfigKeys::betaPushEnabled,
                         on);
}
bool VNRcConfigRpc::setTeamCircleShow() {
  return notifyIfWritten(GeneralConfigRpc::setTeamCircleTip(), VNRcConfigKeys::teamCircle, false);
}
bool VNRcConfigRpc::setRemoteControlSettingSyn(bool on) {
  return notifyIfWritten(GeneralConfigRpc::remoteControlSettingSyn(on),
                         VNRcConfigKeys::remoteControlSettingSyn, on);
}
bool VNRcConfigRpc::setRemoteControlSettingCloseConfirm(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setRemoteControlCloseConfirm(on),
                         VNRcConfigKeys::remoteControlCloseConfirm, on);
}
bool VNRcConfigRpc::setRemoteControlSettingMoveUpShowTitle(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setRemoteControlMoveUpShowTitle(on),
                         VNRcConfigKeys::remoteControlMoveUpShowTitle, on);
}
bool VNRcConfigRpc::setAiReportSettingCloseConfirm(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setAiReportCloseConfirm(on),
                         VNRcConfigKeys::aiReportCloseConfirm, on);
}
bool VNRcConfigRpc::setPreventSleepOnStartup(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setPreventSleepOnStartup(on),
                         VNRcConfigKeys::preventSleepOnStartup, on);
}
bool VNRcConfigRpc::setEnableGameDriver(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setEnableGameDriver(on),
                         VNRcConfigKeys::enableGameDriver, on);
}
bool VNRcConfigRpc::setEnableRemotePrint(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setEnableRemotePrint(on),
                         VNRcConfigKeys::enableRemotePrint, on);
}
bool VNRcConfigRpc::setEnableAiConversationFloatingBall(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setEnableAiConversationFloatingBall(on),
                         VNRcConfigKeys::enableAiConversationFloatingBall, on);
}
bool VNRcConfigRpc::setSyncClipboardByFastcode(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setSyncClipboardByFastcode(on),
                         VNRcConfigKeys::syncClipboardByFastcode, on);
}
bool VNRcConfigRpc::setTransferFileByFastcode(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setTransferFileByFastcode(on),
                         VNRcConfigKeys::transferFileByFastcode, on);
}
bool VNRcConfigRpc::setVisitFolderByFastcode(bool on) {
  return notifyIfWritten(GeneralConfigRpc::setVisitFolderByFastcode(on),
                         VNRcConfigKeys::visitFolderByFastcode, on);
}
bool VNRcConfigRpc::setVisitFolderListByFastcode(const QStringList& folders) {
  return notifyIfWritten(GeneralConfigRpc::setVisitFolderListByFastcode(folders),
                         VNRcConfigKeys::visitFolderListByFastcode, folders);
}

bool VNRcConfigRpc::setAdvertMessage(bool on) {
  return notifyIfWritten(SecurityConfigRpc::advertMessage(on), VNRcConfigKeys::advertMessage, on);
}
bool VNRcConfigRpc::setDeviceMessage(bool on) {
  return notifyIfWritten(SecurityConfigRpc::deviceMessage(on), VNRcConfigKeys::deviceMessage, on);
}
bool VNRcConfigRpc::setControlMessage(bool on) {
  return notifyIfWritten(SecurityConfigRpc::controlMessage(on), VNRcConfigKeys::controlMessage,
                         on);
}
bool VNRcConfigRpc::setEnableAssistance(bool on) {
  return notifyIfWritten(SecurityConfigRpc::setEnableAssistance(on), VNRcConfigKeys::assistance,
                         on);
}
bool VNRcConfigRpc::setUseAppAuth() {
  return notifyIfWritten(SecurityConfigRpc::useAppAuth(), VNRcConfigKeys::useAppAuth, false);
}
bool VNRcConfigRpc::setUseSysUser(bool on) {
  return notifyIfWritten(SecurityConfigRpc::useSysuser(on), VNRcConfigKeys::useSystemUser, on);
}
bool VNRcConfigRpc::setDoubleVerification(bool on) {
  return notifyIfWritten(SecurityConfigRpc::doubleVerification(on),
                         VNRcConfigKeys::useDoubleVerification, on);
}
bool VNRcConfigRpc::setVcodeRefreshRules(const QString& rule) {
  return notifyIfWritten(SecurityConfigRpc::vcodeRefreshRules(rule),
                         VNRcConfigKeys::vcodeRefreshRule, rule);
}
bool VNRcConfigRpc::setAutoLockedScreen(const QString& rule) {
  return notifyIfWritten(SecurityConfigRpc::autoLockedScreen(rule), VNRcConfigKeys::autoLockScreen,
                         rule);
}
bool VNRcConfigRpc::setPrivacyScreen(bool on) {
  return notifyIfWritten(SecurityConfigRpc::setPrivacyScreen(on), VNRcConfigKeys::privacyScreen,
                         on);
}
bool VNRcConfigRpc::setMousePriority(bool on) {
  return notifyIfWritten(SecurityConfigRpc::setMousePriority(on), VNRcConfigKeys::mousePriority,
                         on);
}
bool VNRcConfigRpc::setEnableIPFilter(bool on) {
  return notifyIfWritten(SecurityConfigRpc::setEnableIPFilter(on), VNRcConfigKeys::ipFilterEnable,
                         on);
}
bool VNRcConfigRpc::setIpLimit(ConfigIpLimitType type, const std::optional<QStringList>& list) {
  if (!SecurityConfigRpc::setIpLimit(type, list)) {
    return notifyIfWritten(false, VNRcConfigKeys::ipLimit, {});
  }
  ConfigIpLimitModel model;
  model.type = type;
  model.ipList = list ? *list : SecurityConfigRpc::getIpLimitList(value(type));
  notifyListeners(VNRcConfigKeys::ipLimit, QVariant::fromValue(model));
  return true;
}
bool VNRcConfigRpc::setEnableTimeFilter(bool on) {
  return notifyIfWritten(SecurityConfigRpc::setEnableTimeFilter(on),
                         VNRcConfigKeys::timeFilterEnable, on);
}
bool VNRcConfigRpc::setTimeFilterList(const QStringList& ranges) {
  return notifyIfWritten(SecurityConfigRpc::setTimeFilterList(ranges), VNRcConfigKeys::timeLimit,
                         ranges);
}
bool VNRcConfigRpc::setCertiVerification(bool on) {
  if (!SecurityConfigRpc::setCertificateVerify(on)) {
    return notifyIfWritten(false, VNRcConfigKeys::certificateVerify, on);
  }
  if (const auto model = _model.lock()) {
    model->setCertificateVerify(on);
  }
  return true;
}

QCoro::Task<> VNRcConfigRpc::setHotkeyList(QList<std::pair<HotKey, std::optional<QString>>> list) {
  QVariantMap notified;
  for (const auto& [hotKey, text] : list) {
    const QString stored = text.value_or(QString());
    auto write = SharedPreferencesUtils::setData(hot_key::storageKey(hotKey), stored);
    co_await write;
    notified.insert(hot_key::storageKey(hotKey), stored);
  }
  notifyListeners(VNRcConfigKeys::hotkeySettingList, notified);
}

QCoro::Task<> VNRcConfigRpc::setKeyboardMapList(
    QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>> list) {
  QVariantMap notified;
  for (const auto& [local, remote] : list) {
    if (remote) {
      auto write = SharedPreferencesUtils::setData(keyboard_map::storageKey(local),
                                                   keyboard_map::code(*remote));
      co_await write;
      notified.insert(keyboard_map::storageKey(local), keyboard_map::code(*remote));
    } else {
      notified.insert(keyboard_map::storageKey(local), QVariant());
    }
  }
  notifyListeners(VNRcConfigKeys::keyboardMapList, notified);
}

QCoro::Task<bool> VNRcConfigRpc::setFileFlashPath(QString path) {
  auto write = GeneralConfigRpc::setFileFlashPath(path);
  const bool written = co_await write;
  co_return notifyIfWritten(written, VNRcConfigKeys::fileFlashPath, path);
}

QCoro::Task<bool> VNRcConfigRpc::setNeedHideHiddenFile(bool on) {
  auto write = GeneralConfigRpc::setNeedHideHiddenFile(on);
  const bool written = co_await write;
  co_return notifyIfWritten(written, VNRcConfigKeys::needHideHiddenFile, on);
}

QCoro::Task<> VNRcConfigRpc::setHotkeyEnable(bool on) {
  auto write = GeneralConfigRpc::hotkeyEnable(on);
  co_await write;
  notifyListeners(VNRcConfigKeys::hotkeyEnable, on);
}

QCoro::Task<> VNRcConfigRpc::setShowEmptyGroup(bool on) {
  auto write = GeneralConfigRpc::setShowEmptyGroup(on);
  co_await write;
  notifyListeners(VNRcConfigKeys::emptyGroup, on);
}

QCoro::Task<> VNRcConfigRpc::setHotkey(HotKey key, QString text) {
  auto write = GeneralConfigRpc::hotkeySetting(key, text);
  co_await write;
  notifyListeners(VNRcConfigKeys::hotkeySetting,
                  QVariantMap{{u"hotKey"_s, QVariant::fromValue(key)}, {u"value"_s, text}});
}

QCoro::Task<> VNRcConfigRpc::setKeyboardMapItem(KeyboardMapType key, KeyboardMapType value) {
  auto write = GeneralConfigRpc::setKeyboardMapping(key, value);
  co_await write;
  notifyListeners(VNRcConfigKeys::keyboardMap,
                  QVariantMap{{u"keyboardMap"_s, QVariant::fromValue(key)},
                              {u"value"_s, QVariant::fromValue(value)}});
}

QCoro::Task<std::variant<int, bool>> VNRcConfigRpc::setBindDeviceList(
    QString deviceName, QString macAddress, std::optional<bool> bindRes, QString appVersion) {
  std::variant<int, bool> result = false;
  if (bindRes) {
    result = *bindRes ? std::variant<int, bool>(true) : std::variant<int, bool>(-1);
  } else if (_binder) {
    auto bind = _binder->clientBind(deviceName, macAddress, appVersion);
    result = co_await bind;
  } else {
    VnLogger::warning(u"[vn_rc_config_rpc] [setBindDeviceList] no binder installed"_s);
    result = -1;
  }
  const bool bound = std::holds_alternative<bool>(result) && std::get<bool>(result);
  notifyListeners(VNRcConfigKeys::bindDevicelist, bound);
  co_return result;
}
