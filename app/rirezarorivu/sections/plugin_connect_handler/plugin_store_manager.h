#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <stdexcept>

#include "bubble_anchor_point_scale.h"
#include "host_store_remote_file_model.h"
#include "hot_key.h"
#include "plugin_type.h"
#include "rd_setting_enums.h"

class AppMainWindowsListenerManager;

// An answer of the main window that an operation cannot read at all.
class PluginStoreAnswerError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Host and session-settings data that session windows keep in the main window. The session side
// turns each operation into a window message to the main engine and decodes the answer with a
// fixed default (empty text, false, 0, empty map for a null or mistyped answer); commands send
// and complete at once. The main side answers those messages from the main window's stores. In
// the main engine the session-side operations dispatch locally, so callers never ask which engine
// they run in. No operation and no handler logs a payload: many carry passwords.
class PluginStoreManager final {
 public:
  PluginStoreManager() = delete;

  // Main side: registers every handler, each once, under its message name and without a target.
  static void addHostStoreManagerListener(AppMainWindowsListenerManager& listeners);
  // The message names, in registration order.
  static QStringList messageNames();

  // Saved credentials and remote-access authorisation.
  static QCoro::Task<bool> isRememberPwd(QString remoteId);
  static QCoro::Task<QString> getSysName(QString remoteId);
  static QCoro::Task<QString> getSysPassword(QString remoteId);
  static QCoro::Task<QString> getSysVisitPwd(QString remoteId);
  // Partner IDs are kept under "k" + the partner ID.
  static QCoro::Task<QString> getVisitCode(QString fastCode);
  static QCoro::Task<QString> getCreditPwd(QString remoteId);
  static QCoro::Task<qint64> getSysVisitType(QString remoteId);
  static void setIsRememberPwd(QString remoteId, bool flag);
  static void clearLoginInfo(QString remoteId);
  static void setNameAndPwd(QString remoteId, QString name, QString pwd);
  static void setVisitPwd(QString remoteId, QString visitPwd);
  static void setVisitCode(QString fastCode, QString visitCode);
  static void setCreditPwd(QMap<QString, QString> keys);
  static void openCreditControlAuthPage();
  static void cancelCreditApply(QString remoteId, QString sid);
  static void setVisitType(QString remoteId, qint64 visitType);
  static void updateHostInfo(QString remoteId);

  // The account's host configuration.
  static QCoro::Task<QString> currentRemoteUserProperty(QString accountName);
  static QCoro::Task<bool> updateRemoteUserProperty(QString json, QString accountName);
  static QCoro::Task<qint64> currentServerLineByRemoteId(QString accountName, QString remoteId);
  static QCoro::Task<bool> updateServerLineByRemoteId(QString accountName, QString remoteId,
                                                      qint64 serverLine);
  static QCoro::Task<qint64> currentServerLineByFastCode(QString accountName, QString fastcode);
  static QCoro::Task<bool> updateServerLineByFastCode(QString accountName, QString fastcode,
                                                      qint64 serverLine);
  static QCoro::Task<bool> getCloudRecordSettingCloseConfirm();
  static QCoro::Task<> setCloudRecordSettingCloseConfirm(bool isCloseConfirm);

  // Remote-control settings switches.
  static QCoro::Task<bool> getRemoteControlSettingCloseConfirm();
  static QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm);
  static QCoro::Task<> setAiReportSettingCloseConfirm(bool isCloseConfirm);
  static QCoro::Task<bool> isRemoteSettingRecovery();
  static QCoro::Task<bool> isRemoteControlSettingFullScreen();
  static QCoro::Task<bool> isRemoteControlSettingMoveUpShowTitle();
  static QCoro::Task<QString> screenVideoPath();

  // Session life and window housekeeping.
  static void sendChannelControlClose(QString fastCode, bool isFastCode, PluginType pluginType,
                                      QString remoteId);
  static QCoro::Task<bool> fastCodeCtrlHistory(QString fastCode, qint64 pluginType, QString visitCode);
  static void closeRemoteOtherSubWindow(QString remoteId);
  static QCoro::Task<> RemoveKeycodeDataMapAfterSubWindowHideInCloseProgress(QString fastcode,
                                                                             bool isFastcode,
                                                                             PluginType pluginType,
                                                                             QString remoteId);
  static QCoro::Task<bool> switchVersion();

  // Per-host session settings (plugin_store_manager_desktop.cpp).
  static QCoro::Task<QString> currentRemoteDesktopProperty(QString remoteId);
  static QCoro::Task<bool> updateRemoteDesktopProperty(QString json, QString remoteId);
  static QCoro::Task<std::optional<BubbleAnchorPointScale>> bubbleAnchorPointScale(QString remoteId);
  static QCoro::Task<bool> updateBubbleAnchorPointScale(BubbleAnchorPointScale scale, QString remoteId);
  static QCoro::Task<DesktopResolutionType> getResolutionType(QString remoteId);
  static QCoro::Task<bool> getCloudRecordRememberSwitch(QString remoteId);
  static QCoro::Task<> setCloudRecordRememberSwitch(QString remoteId, bool isRemember);
  static QCoro::Task<HostStoreRemoteFileModel> getRemoteFileLastAccessPath(QString remoteId);
  static QCoro::Task<bool> setRemoteFileLastAccessPath(std::optional<QStringList> historyRemotePath,
                                                       std::optional<QString> lastLocalPath,
                                                       std::optional<QString> lastRemotePath,
                                                       QString remoteId);

  // Guides, hot keys and keyboard mapping (plugin_store_manager_guides.cpp).
  static QCoro::Task<bool> cheekFirstRemoteDesktopGuide();
  static QCoro::Task<bool> hotKeyEnable();
  // Entries whose key name no hot key has are skipped; a decoding error keeps what was read.
  static QCoro::Task<std::map<HotKey, KeyLists>> hotKeyMap();
  // An answer that is not JSON text throws PluginStoreAnswerError.
  static QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> keyboardMap();
};
