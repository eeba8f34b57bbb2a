#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <variant>
#include <vector>

#include "config_ip_limit_type.h"
#include "hot_key.h"
#include "vn_rc_config_keys.h"

class VNRcConfig;

// Binds this PC to the signed-in account; the result is an error code or whether it is bound.
class IClientBinder {
 public:
  virtual ~IClientBinder() = default;
  virtual QCoro::Task<std::variant<int, bool>> clientBind(QString deviceName, QString macAddress,
                                                          QString appVersion) = 0;
};

// Hears every settings change made through VNRcConfigRpc: `change` holds exactly one entry,
// {<name of key>: value}.
class IVNRcConfigRpcListener {
 public:
  virtual ~IVNRcConfigRpcListener() = default;
  virtual void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& change) = 0;
  // A write of `key` the service refused (or dropped while its link is down): nothing changed, so
  // whoever shows the setting tells the user it was not saved.
  virtual void callbackRpcVNRcConfigRefused(VNRcConfigKeys /*key*/) {}
};

// The one way the app changes a remote-control setting: write where it is stored, then tell the
// listeners. A write the service dropped (link supported but not connected) tells nobody and the
// setter answers false, so no listener shows a value the service does not have.
class VNRcConfigRpc final {
 public:
  static VNRcConfigRpc& share();

  // Held weakly; a second registration of the same listener is ignored.
  void addListener(const std::shared_ptr<IVNRcConfigRpcListener>& listener);
  void removeListener(const IVNRcConfigRpcListener* listener);
  // Newest listener first; entries whose target is gone are dropped on the way.
  void notifyListeners(VNRcConfigKeys key, const QVariant& value);
  // Tells every listener that the write of `key` did not reach the service.
  void notifyRefused(VNRcConfigKeys key);

  QCoro::Task<bool> setLogPath(QString path);
  bool setShotScreenPath(const QString& path);
  bool setCloudStorageCachePath(const QString& path);
  bool setUpdateMode(const QString& mode);
  bool setAutoRun(bool on);
  bool setBetaPushEnabled(bool on);
  bool setTeamCircleShow();
  bool setRemoteControlSettingSyn(bool on);
  bool setRemoteControlSettingCloseConfirm(bool on);
  bool setRemoteControlSettingMoveUpShowTitle(bool on);
  bool setAiReportSettingCloseConfirm(bool on);
  bool setPreventSleepOnStartup(bool on);
  bool setEnableGameDriver(bool on);
  bool setEnableRemotePrint(bool on);
  bool setEnableAiConversationFloatingBall(bool on);
  bool setSyncClipboardByFastcode(bool on);
  bool setTransferFileByFastcode(bool on);
  bool setVisitFolderByFastcode(bool on);
  bool setVisitFolderListByFastcode(const QStringList& folders);

  bool setAdvertMessage(bool on);
  bool setDeviceMessage(bool on);
  bool setControlMessage(bool on);
  bool setEnableAssistance(bool on);
  bool setUseAppAuth();
  bool setUseSysUser(bool on);
  bool setDoubleVerification(bool on);
  bool setVcodeRefreshRules(const QString& rule);
  bool setAutoLockedScreen(const QString& rule);
  bool setPrivacyScreen(bool on);
  bool setMousePriority(bool on);
  bool setEnableIPFilter(bool on);
  // Tells a ConfigIpLimitModel; without a list, the list the service holds for the type. Either
  // way the service applies the filter again (kind 3) when the link is up.
  bool setIpLimit(ConfigIpLimitType type, const std::optional<QStringList>& list = std::nullopt);
  bool setEnableTimeFilter(bool on);
  bool setTimeFilterList(const QStringList& ranges);
  // Only the model's own listeners hear of it (as certificateVerify).
  bool setCertiVerification(bool on);

  QCoro::Task<bool> setFileFlashPath(QString path);
  QCoro::Task<bool> setNeedHideHiddenFile(bool on);
  QCoro::Task<> setHotkeyEnable(bool on);
  QCoro::Task<> setShowEmptyGroup(bool on);
  // Tells {"hotKey": the HotKey, "value": the text}.
  QCoro::Task<> setHotkey(HotKey key, QString text);
  // Tells {"keyboardMap": key, "value": value}.
  QCoro::Task<> setKeyboardMapItem(KeyboardMapType key, KeyboardMapType value);
  // Without `bindRes` runs the binding; true or false stand for its result (false as error -1).
  // Tells bindDevicelist true only when the result is the bool true.
  QCoro::Task<std::variant<int, bool>> setBindDeviceList(QString deviceName, QString macAddress,
                                                         std::optional<bool> bindRes,
                                                         QString appVersion);
  void setClientBinder(std::shared_ptr<IClientBinder> binder) { _binder = std::move(binder); }
  IClientBinder* clientBinder() const { return _binder.get(); }

  // Each text goes to its hot key's preference (none as the empty text); tells
  // hotkeySettingList with a map of storage key to text.
  QCoro::Task<> setHotkeyList(QList<std::pair<HotKey, std::optional<QString>>> list);
  // Entries with a value store its code under the local key's preference; tells keyboardMapList
  // with a map of storage key to code (none as an invalid value).
  QCoro::Task<> setKeyboardMapList(
      QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>> list);

  // The service's sign-in values, then the app's own flag (skipped when the service dropped them).
  QCoro::Task<bool> setAuthLogin(bool on, QString account);
  QCoro::Task<> setMobileNetworkRemind(bool remind);
  // <signed-in account> / "filepath<i>" = the i-th path; later indexes keep their values.
  bool setFolderSharePath(const QStringList& paths);
  // Blanks the given keys in the signed-in account's section; tells nobody.
  bool clearFolderSharePath(const QStringList& keys);
  // base / "need_bind" and need_bind / <signed-in account> = "1"; tells bindDevicelist true.
  bool setBindDeviceListService();
  // Without `unBindRes` runs the unbinding; tells bindDevicelist (the negated result) only when
  // `notify`.
  QCoro::Task<bool> unBindDeviceList(bool autoUnbind, bool clearPasswordData, bool notify = true,
                                     std::optional<bool> unBindRes = std::nullopt);
  // Encrypts and writes the custom access password and its tips; tells useCustomPassword.
  // The error text when nothing was written (encryption failed or the service dropped it).
  std::optional<QString> setAccessPwd(bool use, const QString& password, const QString& tips);
  // Stores the app-lock password of `account`; tells lock as read back from the service.
  QCoro::Task<bool> setLockClientPwd(QString account, QString password);

  // The model that setCertiVerification updates (the engine's model registers itself).
  void setModel(const std::shared_ptr<VNRcConfig>& model) { _model = model; }

 private:
  bool notifyIfWritten(bool written, VNRcConfigKeys key, const QVariant& value);

  std::vector<std::weak_ptr<IVNRcConfigRpcListener>> _listeners;
  std::weak_ptr<VNRcConfig> _model;
  std::shared_ptr<IClientBinder> _binder;
};
