#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "config_rpc/security_config_rpc.h"
#include "config_text_conversions.h"
#include "i_vn_rc_config_model.h"
#include "vn_rc_config_keys.h"

class VNRcConfig;
class VNRcConfigRpc;
class VNUserConfigMgr;

// The one app-wide view model of the remote-control and general settings. Reads go to the
// engine's settings model (with a fallback per setting), writes go through the setter facade and
// then notify; changes that other code makes to the settings model or to the server-side common
// module are relayed, so bound screens stay current whoever changed a value. UI thread only.
class VNRcConfigModel final : public QObject, public IVNRcConfigModel {
  Q_OBJECT

 public:
  // What this model asks of owners that live elsewhere; each default reaches the engine's owner
  // or, where that owner is not in this build, logs.
  struct Hooks {
    // The signed-in user's marketing-campaign block: read, and store a new value.
    std::function<QCoro::Task<std::optional<bool>>()> isBlockMarkingCampaign;
    std::function<QCoro::Task<>(bool blocked)> blockMarkingCampaign;
    // Applies the keep-awake choice at once.
    std::function<void(bool on)> applyPreventSleep;
    // Sets the authorisation model's bind action to a manual bind.
    std::function<void()> markManualBind;
    // This PC's binding (see VnClientUtils).
    std::function<QCoro::Task<std::variant<int, bool>>(std::optional<bool> bindRes)> bindClient;
    std::function<QCoro::Task<bool>(bool clearPasswordData, std::optional<bool> unBindRes)> unBindClient;
    // The local clean-up after the server unbound this PC; false when the link is down.
    std::function<bool()> unBindDeviceListLocally;
    // The server-side common module's item writes.
    std::function<QCoro::Task<bool>(bool hide)> setHideDesktopWallpaper;
    std::function<QCoro::Task<bool>(bool show)> setShowClientApplicationList;
    // The signed-in account's flash-transfer switch.
    std::function<bool()> fileFlashTransferEnable;
    std::function<QCoro::Task<>(bool on)> setFileFlashTransferEnable;
  };
  static Hooks defaultHooks();

  // The engine's settings model, facade and user configuration.
  VNRcConfigModel();
  VNRcConfigModel(std::shared_ptr<VNRcConfig> config, VNRcConfigRpc& rpc, VNUserConfigMgr& userConfig,
                  Hooks hooks = defaultHooks());
  ~VNRcConfigModel() override;

  // Leaves the settings model's and the user configuration's listeners.
  void dispose();
  void notifyListeners() { Q_EMIT changed(); }
  QMetaObject::Connection watchChanges(QObject* receiver, std::function<void()> onChange) override {
    return connect(this, &VNRcConfigModel::changed, receiver, std::move(onChange));
  }

  // --- paths
  QString logPath() const;
  QCoro::Task<> setLogPath(QString path);
  QString fileFlashTransferPath() const;
  QCoro::Task<> setFileFlashTransferPath(QString path);
  QString screenshotsPath() const;
  void setScreenshotsPath(const QString& path);
  QString cloudStorageCachePath() const;
  void setCloudStorageCachePath(const QString& path);
  // Reloaded from the signed-in account's section when the model holds none.
  QStringList folderSharePath() const;
  void setFolderSharePath(const QStringList& paths);
  // Blanks the given keys of the signed-in account's section; does not notify.
  void clearFolderSharePath(const QStringList& keys);

  // --- start-up, sign-in and updates
  bool autoRun() const;
  void setAutoRun(bool on);
  bool autoLogin() const;
  QCoro::Task<> setAutoLogin(bool on);
  bool preventSleepOnStartup() const;
  void setPreventSleepOnStartup(bool on);
  AppUpdateMethod updateMode() const;
  void setUpdateMode(AppUpdateMethod method);
  bool betaPushEnabled() const;

  // --- remote-control windows and host list
  bool remoteControlSettingCloseConfirm() const;
  void setRemoteControlSettingCloseConfirm(bool on);
  bool remoteControlSettingMoveUpShowTitle() const;
  void setRemoteControlSettingMoveUpShowTitle(bool on);
  bool remoteControlSettingSyn() const;
  void setRemoteControlSettingSyn(bool on);
  bool mobileNetworkRemind() const;
  QCoro::Task<> setMobileNetworkRemind(bool remind);
  bool showEmptyGroup() const;
  QCoro::Task<> setShowEmptyGroup(bool show);
  bool teamCircleTip() const;
  // Switches the tip off whatever is assigned (its one caller assigns false).
  void setTeamCircleTip(bool ignored);

  // --- fast-code visitors
  bool syncClipboardByFastcode() const;
  void setSyncClipboardByFastcode(bool on);
  bool transferFileByFastcode() const;
  void setTransferFileByFastcode(bool on);
  bool visitFolderByFastcode() const;
  void setVisitFolderByFastcode(bool on);
  QStringList visitFolderListByFastcode() const;
  void setVisitFolderListByFastcode(const QStringList& folders);
  bool needHideHiddenFile() const;
  QCoro::Task<> setNeedHideHiddenFile(bool on);

  // --- security of this PC
  bool lock() const;
  // An empty password clears the app lock; the facade's write runs on without being awaited.
  void setLockPwd(const QString& password);
  bool useSystemUser() const override;
  void setUseSystemUser(bool on) override;
  bool curUserHavePwd() const override;
  bool useCustomPassword() const override;
  // On exactly when a password is given; notifies only when the facade wrote. The facade's
  // error text ("Access password encryption failed") when nothing was written.
  std::optional<QString> trySetUseCustomPassword(const std::optional<QString>& password,
                                                 const QString& tips = {});
  void setUseCustomPassword(const std::optional<QString>& password, const QString& tips) override {
    trySetUseCustomPassword(password, tips);
  }
  bool useAppAuth() const;
  // Switches app authorisation off whatever is assigned (its one caller assigns false).
  void setUseAppAuth(bool ignored);
  bool useDoubleVerification() const;
  void setUseDoubleVerification(bool on);
  QString vcodeRefreshRule() const;
  void setVcodeRefreshRule(const QString& rule);
  QString autoLockScreen() const;
  void setAutoLockScreen(const QString& rule);
  bool enablePrivacyScreen() const;
  void setEnablePrivacyScreen(bool on);
  bool bindDevicelist() const;
  QString getSensitiveProcess(SensitiveConfig config) const;
  void setSensitiveProcess(SensitiveConfig config, const QString& text);

  // --- notification switches
  bool advertMessage() const;
  void setAdvertMessage(bool on);
  bool controlSecurityMessage() const;
  void setControlSecurityMessage(bool on);
  bool deviceMessage() const;
  void setDeviceMessage(bool on);

  // --- optional features
  bool enableGameDriver() const;
  void setEnableGameDriver(bool on);
  bool enableRemotePrint() const;
  void setEnableRemotePrint(bool on);
  bool enableAiConversationFloatingBall() const;
  void setEnableAiConversationFloatingBall(bool on);

  // --- kept elsewhere
  bool enableFileFlashTransfer() const;
  QCoro::Task<> setEnableFileFlashTransfer(bool on);
  bool hideDesktopWallpaper() const { return _hideDesktopWallpaper; }
  // Plain assignment: stores and always notifies.
  void assignHideDesktopWallpaper(bool hide);
  bool showClientApplicationList() const { return _showClientApplicationList; }
  void assignShowClientApplicationList(bool show);
  // The server write first; only its success stores the value and notifies. Its result.
  QCoro::Task<bool> setHideDesktopWallpaper(bool hide);
  QCoro::Task<bool> setShowClientApplicationList(bool show);

  // --- binding of this PC
  // Marks this PC bound in the settings model only (nothing goes to the service).
  void setBindDeviceStatus();
  // -1 on failure, true on success; `bindRes` and `unBindRes` together fail at once.
  QCoro::Task<std::variant<int, bool>> updateBindDeviceList(bool bind, std::optional<bool> bindRes = std::nullopt,
                                                            bool clearPasswordData = true,
                                                            std::optional<bool> unBindRes = std::nullopt);
  // The clean-up after the server removed this PC from the account; never fails.
  QCoro::Task<> handleServerUnbind();

  // The relays (the registered listeners forward here).
  void onRcConfigChange(VNRcConfigKeys key);
  void onUserConfigChange(bool commonModule);

 Q_SIGNALS:
  void changed();

 private:
  class Relay;

  std::optional<bool> boolOf(VNRcConfigKeys key) const;
  QString textOf(VNRcConfigKeys key) const;
  QCoro::Task<> syncMarketingBlock(bool blocked);

  std::shared_ptr<VNRcConfig> _config;
  VNRcConfigRpc& _rpc;
  VNUserConfigMgr& _userConfig;
  Hooks _hooks;
  std::shared_ptr<Relay> _relay;
  bool _hideDesktopWallpaper = false;
  bool _showClientApplicationList = false;
};
