#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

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

  // The stored form of the fast-code folder list, and back (an undecodable text gives none).
  static QString encodeFolderList(const QStringList& folders);
  static std::optional<QStringList> decodeFolderList(const QString& stored);
  static QString serviceLogPath(QString path);
};
