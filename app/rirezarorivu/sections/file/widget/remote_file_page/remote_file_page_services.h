#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_enums.h"
#include "plugin_type.h"
#include "vn_plugin_mgr.h"

class FileSession;
class QWidget;

// The calls the remote file page makes into other subsystems. The standard members reach the
// real owners: the engine's feature manager, the session-window page helpers, the main window's
// flash-transfer listener and the window's drop-target registration. Tests replace members.
struct RemoteFilePageServices {
  std::function<std::shared_ptr<FileSession>(const QString& remoteId, PluginConnectSourceType source)> makeSession;
  std::function<void(const QString& eventId, PluginEventCallback callback, PluginType type, const QString& remoteId)>
      onEventCallback;
  std::function<void(const QString& eventId, PluginType type, const QString& remoteId)> offEventCallback;
  std::function<void(PluginType type, const QString& remoteId)> disconnect;
  // "pluginDisconnectTag" to the main window.
  std::function<void(const QString& fastCode, bool isFastCode, PluginType type, const QString& remoteId)>
      tellMainDisconnected;
  // Closes the page's window under `targetId`; in the main window runs `fallback`.
  std::function<void(const QString& targetId, std::function<void()> fallback)> closePage;
  // Asks the main window to close this host's flash-transfer window.
  std::function<void(const QString& remoteId)> closeFlashTransferWindow;
  // The window as a target of files dragged from the desktop.
  std::function<void()> registerDropTarget;
  std::function<void()> unregisterDropTarget;
  // The delay of the disconnect after the page has ended.
  int disposeDisconnectDelayMs = 300;

  static std::shared_ptr<RemoteFilePageServices> standard();
  static std::shared_ptr<RemoteFilePageServices> installed();
  // nullptr puts the standard services back.
  static void install(std::shared_ptr<RemoteFilePageServices> services);
};
