#pragma once

#include <QtCore/QString>

// The kind of a remote feature ("plug-in"). The index crosses window messages and key codes.
enum class PluginType : int {
  desktop = 0,
  desktopWatch = 1,
  camera = 2,
  file = 3,
  cmd = 4,
  ssh = 5,
  rdp = 6,
  foldShare = 7,
  audio = 8,
  cameraAudio = 9,
  chatAudio = 10,
  restart = 11,
  shutdown = 12,
  extendScreen = 13,
  auxchannel = 14,
  audioV1 = 15,
  portforward = 16,
  usbip = 17,
  fastcodeProject = 18,
  unknown = 19,
};
inline constexpr int kPluginTypeCount = 20;

// The value's name without the enumeration ("desktop").
QString pluginTypeName(PluginType type);
// "PluginType.<value>".
QString toString(PluginType type);
// The number the connector passes as the feature kind when it creates the plug-in in the core.
int nativePluginKind(PluginType type);

// The state of one feature connection; the index crosses window messages.
enum class PluginState : int {
  init = 0,
  disconnect = 1,
  hostLoging = 2,
  connecting = 3,
  waitFirstFrame = 4,
  waitCameraInfo = 5,
  notFoundCamera = 6,
  success = 7,
  reConnectLoginFailed = 8,
  reConnecting = 9,
  reConnect = 10,
  waitCredit = 11,
  undefined = 12,
  waitingInputVerifyCode = 13,
  waitingInputVisitPassword = 14,
  captureAuthDenied = 15,
  captureStopped = 16,
};

// "PluginState.<value>".
QString toString(PluginState state);

// The fast-code control kind. Only these numbers name a kind; they are stored in fast-code
// history records and desktop shortcuts.
enum class ConnectControlType : int {
  connectFastcodeDesktop = 0,
  connectFastcodeFile = 1,
  connectFastcodeCmdSsh = 2,
  connectFastcodeUsbip = 5,
  connectNull = 19,
};

// "ConnectControlType.<value>".
QString toString(ConnectControlType type);
