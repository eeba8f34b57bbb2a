#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "account_host_config_model.h"
#include "host_store_manager_services.h"
#include "host_store_model.h"

// The main window's cache of the host store and one operation per remembered setting. Records
// are cached by host id with the account that was signed in when they were read. Every operation
// on one host runs as one step, one after another in call order, so that a read of the file and
// the write that follows it are never split by another change of that host; the same holds for
// the read-change-writes of one account's host configuration. A record is read from its file
// before anything in it changes, so the fields a setter does not touch stay as stored.
//
// Desktop settings marked "by recovery" follow the remote-control setting that remembers each
// host's session settings: while it is on they are read from and written to the host's record;
// while it is off (or not loaded) reads give the shared default record and writes stay in memory.
class HostStoreManager final {
 public:
  HostStoreManager() = delete;

  // Hooks; nullptr puts the default back (the remote-control settings; no version switch).
  static void setSettings(std::shared_ptr<IHostStoreSettings> settings);
  static void setSwitchVersion(std::shared_ptr<ISwitchVersion> switchVersion);

  // The cache.
  // Reloads a record cached under another account than the signed-in one (none and nobody count
  // as equal); false, and nothing read, when they agree.
  static QCoro::Task<bool> updateCache(QString id);
  // Starts writing the cached record (read first when none is cached); not awaited.
  static void updateHostInfo(QString id);
  // Drops every record cached under `accountName`.
  static void deleteHostStoreInfo(const QString& accountName);
  // Starts the hand-over to the other client version and answers true at once.
  static bool switchVersion();
  // What the cache holds for `id` (null when nothing), and under which account.
  static std::shared_ptr<const HostStoreModel> cachedRecord(const QString& id);
  static std::optional<QString> cachedAccount(const QString& id);
  // Empties the cache (tests).
  static void resetCache();

  // Saved credentials: cached reads, deciphered; setters change the cached record and, when
  // `isSyncLocal`, start writing it.
  static QCoro::Task<QString> getVisitCode(QString id);
  static QCoro::Task<QString> getVisitPassword(QString id);
  static QCoro::Task<QString> getSysName(QString id);
  static QCoro::Task<QString> getSysPassword(QString id);
  static QCoro::Task<qint64> getVisitType(QString id);
  static QCoro::Task<bool> isRememberPwd(QString id);
  static QCoro::Task<> setVisitCode(bool isSyncLocal, QString id, QString code);
  static QCoro::Task<> setVisitPassword(bool isSyncLocal, QString id, QString password);
  static QCoro::Task<> setNameAndPwd(bool isSyncLocal, QString id, QString userName, QString password);
  static QCoro::Task<> setVisitType(qint64 type, bool isSyncLocal, QString id);
  static QCoro::Task<> setIsRememberPwd(QString id, bool value, bool isSyncLocal);
  // Reads the file, sets the flag and writes; the write's result.
  static QCoro::Task<bool> updateIsRememberPwd(bool value, QString id);
  // Empties the system user name, its password and the access password; the access code, the
  // login kind and the remember flag stay.
  static QCoro::Task<> clearLoginInfo(bool isSyncLocal, QString id);

  // Desktop settings by recovery (host_store_manager_desktop.cpp). The frame rate and clarity
  // updates answer false for an empty id.
  static QCoro::Task<qint64> getCurrentFps(QString id);
  static QCoro::Task<bool> updateCurrentFps(qint64 fps, QString id);
  static QCoro::Task<qint64> getCurrentClarity(QString id);
  static QCoro::Task<bool> updateCurrentClarity(qint64 level, QString id);
  static QCoro::Task<std::optional<RDisplaySettingItem>> currentDisplaySetting(QString id);
  static QCoro::Task<bool> updateCurrentDisplaySetting(std::optional<RDisplaySettingItem> item, QString id);
  static QCoro::Task<bool> currentPlayOtherVoice(QString id);
  static QCoro::Task<bool> updatePlayOtherVoice(bool value, QString id);
  static QCoro::Task<DesktopMode> currentDesktopMode(QString id);
  // 1 game, 3 realColor, 4 speed, 5 quality, any other number intellect.
  static QCoro::Task<bool> updateCurrentDesktopMode(qint64 modeValue, QString id);
  static QCoro::Task<bool> enableDesktopBackground(QString id);
  static QCoro::Task<bool> updateEnableDesktopBackground(bool value, QString id);
  static QCoro::Task<bool> updateEnableDesktopDiagnosis(bool value, QString id);
  // The empty text when none.
  static QCoro::Task<QString> currentRemoteDesktopProperty(QString id);
  static QCoro::Task<bool> updateRemoteDesktopProperty(QString text, QString id);

  // Desktop settings read from and written to the host's record whatever the recovery setting.
  static QCoro::Task<QString> currentRemoteDesktopPropertyWithoutSyncCheck(QString id);
  static QCoro::Task<bool> updateRemoteDesktopPropertyWithoutSyncCheck(QString text, QString id);
  static QCoro::Task<bool> agreeDesktopDiagnosis(QString id);
  static QCoro::Task<bool> updateAgreeDesktopDiagnosis(bool value, QString id);
  static QCoro::Task<bool> getAutomaticRcMute(QString id);
  static QCoro::Task<bool> updateAutomaticRcMute(bool value, QString id);
  static QCoro::Task<bool> enablePrivacyScreen(QString id);
  static QCoro::Task<bool> updateEnablePrivacyScreen(bool value, QString id);
  static QCoro::Task<bool> enablePrivacyScreenAuto(QString id);
  static QCoro::Task<bool> updateEnablePrivacyScreenAuto(bool value, QString id);
  static QCoro::Task<std::optional<BubbleAnchorPointScale>> bubbleAnchorPointScale(QString id);
  static QCoro::Task<bool> updateBubbleAnchorPointScale(std::optional<BubbleAnchorPointScale> position, QString id);
  static QCoro::Task<bool> getCloudRecordRememberSwitch(QString id);
  static QCoro::Task<bool> setCloudRecordRememberSwitch(QString id, bool value);
  static QCoro::Task<RenderMode> currentRenderMode(QString id);

  // The shared default record's values, whatever is stored.
  static bool enableDesktopDiagnosis();
  static DesktopResolutionType getResolutionType();
  static bool currentOperateRemoteMouse();
  static bool currentSyncClipboardText();
  static bool currentClipboardFileTransfer();
  static bool currentSendClipboardContent();
  static bool currentAcceptClipboardContent();

  // File-manager folders: {"lastLocalPath", "lastRemotePath", "historyRemotePath"}.
  static QCoro::Task<QVariantMap> getRemoteFileLastPath(QString id);
  // Nothing changes, and nothing is written, when all three equal what is stored; otherwise each
  // given value is stored (none leaves its field) and a write starts. Always true.
  static QCoro::Task<bool> setRemoteFileLastPath(std::optional<QStringList> history,
                                                 std::optional<QString> localPath,
                                                 std::optional<QString> remotePath, QString id);

  // The account's host configuration (host_store_manager_account.cpp).
  static QCoro::Task<AccountHostConfigModel> getAccountHostConfig(QString accountName);
  static QCoro::Task<bool> updateAccountHostConfig(AccountHostConfigModel config, QString accountName);
  static QCoro::Task<QString> currentRemoteUserProperty(QString accountName);
  static QCoro::Task<bool> updateUserProperty(QString text, QString accountName);
  static QCoro::Task<qint64> currentServerLineByRemoteId(QString accountName, QString id);
  // A line of 0 removes the host's entry.
  static QCoro::Task<bool> updateServerLineByRemoteId(QString accountName, QString id, qint64 line);
  static QCoro::Task<qint64> currentServerLineByFastCode(QString accountName, QString fastCode);
  static QCoro::Task<bool> updateServerLineByFastCode(QString accountName, QString fastCode, qint64 line);
  // Of the account in use; false, and no write, with nobody signed in.
  static QCoro::Task<bool> getCloudRecordSettingCloseConfirm();
  static QCoro::Task<> setCloudRecordSettingCloseConfirm(bool value);

  // The local service's settings.
  static bool getAiReportSettingCloseConfirm();
  static bool setAiReportSettingCloseConfirm(bool value);
  static bool setRemoteControlSettingCloseConfirm(bool value);
  static bool isEnableFullScreenControl();
};
