#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

#include "hot_key.h"

// The general settings of the service's configuration file (section "base" mostly) and their
// app-preference copies. Stateless; every read asks the service (the caller's default without a
// connected link). Writers return false when the service dropped a write.
class GeneralConfigRpc final {
 public:
  static QString getLogPath();
  static QString getFileFlashPath();
  static QString getShotScreenPath();
  static QString getCloudStorageCachePath();
  static QString getUpgrade();
  static bool getAutoRun();
  static bool getAutoLogin();
  static bool getPreventSleepOnStartup();
  static bool getRemoteControlSettingSyn();
  static bool getRemoteControlFullScreen();
  static bool getRemoteControlMoveUpShowTitle();
  static bool getRemoteControlCloseConfirm();
  static bool getAiReportCloseConfirm();
  static bool getVisitFolderByFastcode();
  static bool getSyncClipboardByFastcode();
  static bool getTransferFileByFastcode();
  static bool getEnableAiConversationFloatingBall();
  static bool getEnableRemotePrint();
  static bool getEnableGameDriver();
  static bool getTeamCircleTip();
  static std::optional<bool> getBetaPushEnabled();
  static std::optional<QDateTime> getShowGuideLoginDialogDate();
  static QStringList getVisitFolderListByFastcode();
  // need_bind / <signed-in account>, "0" by default; true unless "0".
  static bool getBindStatus();
  // The non-empty values of <signed-in account> / "filepath0".."filepath3", in index order;
  // empty without a connected link.
  static QStringList getFolderSharePath();

  // The preference keeps the text as given; the service gets it with "/private/var/log/"
  // rewritten to "/var/log/".
  static QCoro::Task<bool> setLogPath(QString path);
  static QCoro::Task<QString> getVnccLogPath();
  // The preference copy is written first.
  static QCoro::Task<bool> setFileFlashPath(QString path);
  static QCoro::Task<QString> getVnccFileTransferPath();
  // Empty stored text is none.
  static std::optional<bool> getNeedHideHiddenFile();
  static QCoro::Task<bool> getVnccNeedHideHiddenFile();
  static QCoro::Task<bool> getHotkeyEnable();
  static QCoro::Task<> hotkeyEnable(bool on);
  static QCoro::Task<> hotkeySetting(HotKey key, QString text);
  static QCoro::Task<> setKeyboardMapping(KeyboardMapType key, KeyboardMapType value);
  static QCoro::Task<> setShowEmptyGroup(bool on);
  // The preference copy is written first.
  static QCoro::Task<bool> setNeedHideHiddenFile(bool on);
  static QCoro::Task<bool> getShowEmptyGroup();
  static bool setShotScreenPath(const QString& path);
  static bool setCloudStorageCachePath(const QString& path);
  static bool upgrade(const QString& mode);
  // Also asks the service to apply group 0 while connected.
  static bool autoRun(bool on);
  static bool setBetaPushEnabled(bool on);
  static bool setTeamCircleTip();
  static bool remoteControlSettingSyn(bool on);
  static bool setRemoteControlCloseConfirm(bool on);
  static bool setRemoteControlMoveUpShowTitle(bool on);
  static bool setAiReportCloseConfirm(bool on);
  static bool setPreventSleepOnStartup(bool on);
  static bool setEnableGameDriver(bool on);
  static bool setEnableRemotePrint(bool on);
  static bool setEnableAiConversationFloatingBall(bool on);
  static bool setVisitFolderByFastcode(bool on);
  static bool setSyncClipboardByFastcode(bool on);
  static bool setTransferFileByFastcode(bool on);
  static bool setVisitFolderListByFastcode(const QStringList& folders);
  // The caller's language code, in decimal.
  static bool setLanguage(int language);
  // "admin-wechat" 3, "admin-mobile" 2, "admin-code" 1, anything else 0.
  static bool loginType(const QString& loginName);
  static QString loginTypeValue(const QString& loginName);
  // The four sign-in values of automatic sign-in with `account` (or of manual sign-in).
  static bool autoLogin(bool on, const QString& account);
  // Clears the binding values (need_bind = "1" when `autoUnbind`), then asks the service to
  // unbind: false while the link is supported but not connected, true without a link at all.
  static bool unBindDeviceList(bool autoUnbind = false, bool clearPasswordData = true);
  // Binds this PC to the signed-in account through the installed binder: an error code or
  // whether it is bound (-1 without a binder). Tells nobody; the caller reports the outcome.
  static QCoro::Task<std::variant<int, bool>> bindDeviceList(QString deviceName, QString macAddress, QString appVersion);

  // Further readers and writers of the service file (general_config_rpc_more.cpp).
  static QString getSeamlessPath();
  static QString getOldVersion();
  static bool setOldVersion();
  static bool getEnableVirtualScreen();
  // Switches the virtual screen on only.
  static bool setEnableVirtualScreen();
  static bool getIsShowedGuideLoginDialog();
  // "noprompt_guide_login" = "1", then the date in seconds since the epoch.
  static bool setShowGuideLoginDialogDate(qint64 seconds);

  // Further app preferences.
  static QCoro::Task<std::optional<QString>> getHotkeySetting(HotKey key);
  // None when the stored code is no mapping type's.
  static QCoro::Task<std::optional<KeyboardMapType>> getKeyboardMapping(KeyboardMapType key);
  static QCoro::Task<bool> getGroupToggleGuide();
  static QCoro::Task<> setGroupToggleGuide();
  static QCoro::Task<QString> getVnccShotScreenPath();
  static QCoro::Task<> setVnccShotScreenPath(QString path);
  static QCoro::Task<bool> getVnccRemoteControlSettingSyn();
  static QCoro::Task<bool> getVnccRemoteControlFullScreen();
  // True when the preference store gives nothing (switched off); a missing key reads as false.
  static QCoro::Task<bool> getVnccRemoteControlCloseConfirm();

  // The stored form of the fast-code folder list, and back (an undecodable text gives none).
  static QString encodeFolderList(const QStringList& folders);
  static std::optional<QStringList> decodeFolderList(const QString& stored);
  static QString serviceLogPath(QString path);
};
