#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "desktop_setting_enums.h"

// The per-host session settings as the view model reads and writes them: the fields of the saved
// property record that binding, sizing, saving and the reconnect snapshot use. The record's owner
// (loading, the JSON form, the menus' switches) fills and saves them through the view model's
// services.
struct LastScreenIndexWindowsSize {
  double lastWindowWidth = 0;
  double lastWindowHeight = 0;
  double lastImageWidth = 0;
  double lastImageHeight = 0;
};

struct RdRemoteScreen {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};


struct RdPropertyFields {
  DesktopResolutionType currentFitMode = DesktopResolutionType::auto_;
  RenderMode currentRenderMode = RenderMode::intellect;
  BoxRotation currentRotation = BoxRotation::zero;
  bool currentDisplayWithControl = false;
  bool splitScreenEnable = false;
  int screenIndex = 0;
  int screenCount = 0;
  QList<RdRemoteScreen> screenList;
  int selectedResolutionWidth = 0;
  int selectedResolutionHeight = 0;
  int currentFps = 30;
  bool isFpsLocked = false;
  bool enableDesktopBackground = true;
  DesktopMode currentDesktopMode = DesktopMode::intellect;
  bool automaticRcMute = false;
  std::optional<PerformanceMode> currentPerformanceMode;
  bool screenFlowRemotedMouseEnable = false;
  int bitrate = 0;
  bool currentPlayOtherVoice = false;
  bool currentGameMouse = false;
  bool isRemoteMouse = false;
  bool isFolderShare = false;
  bool isEnableHardDecode = false;
  bool enableCloudStorage = false;
  bool currentSendClipboardContent = true;
  bool currentAcceptClipboardContent = true;
  bool lastIsRemoteMobile = false;
  // Run-time companions, never saved.
  bool keyMousePermission = false;
  bool clipPermission = false;
  bool dragDropPermission = false;
  bool isAutoFullScreen = false;
  // Which settings the remote's menus support ("isRemoteMouse", "currentGameMouse", ...).
  QHash<QString, bool> menuListSupportMap;
  bool displaySettingListEmpty = true;
  double devicePixelRatio = 1.0;

  // Geometry memory, read by the next window of the same host.
  double lastWindowWidth = 0;
  double lastWindowHeight = 0;
  double lastImageWidth = 0;
  double lastImageHeight = 0;
  bool lastIsFullScreen = false;
  double lastDeviceWidth = 0;
  double lastDeviceHeight = 0;
  double lastDeviceScale = 0;
  QHash<int, LastScreenIndexWindowsSize> lastScreenIndexWindowsSize;

  // Cloud recording and AI report, and their reconnect snapshot in the account's user part.
  bool enableAiReport = false;
  bool enableRecordVideo = false;
  RecordVideoEnum recordVideoMode = RecordVideoEnum::localRecord;
  bool pendingReconnectRestore = false;
  QString reconnectSid;
  bool reconnectAiReport = false;
  bool reconnectEnableRecordVideo = false;
  RecordVideoEnum reconnectRecordVideoModeEnum = RecordVideoEnum::localRecord;

  // Stores the current recording state as the reconnect snapshot of connector session `sid`.
  void takeReconnectSnapshot(const QString& sid) {
    reconnectAiReport = enableAiReport;
    reconnectEnableRecordVideo = enableRecordVideo;
    reconnectRecordVideoModeEnum = recordVideoMode;
    pendingReconnectRestore = true;
    reconnectSid = sid;
  }
  void clearReconnectSnapshot() {
    pendingReconnectRestore = false;
    reconnectSid.clear();
    reconnectAiReport = false;
    reconnectEnableRecordVideo = false;
    reconnectRecordVideoModeEnum = RecordVideoEnum::localRecord;
  }
};
