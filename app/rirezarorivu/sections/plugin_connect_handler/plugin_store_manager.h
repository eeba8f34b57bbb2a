#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class AppMainWindowsListenerManager;

// Host and session-settings data that session windows keep in the main window. The session side
// turns each operation into a window message to the main engine and decodes the answer with a
// fixed default; the main side answers those messages from the main window's stores. In the main
// engine the session-side operations dispatch locally, so callers never ask which engine they run
// in.
class PluginStoreManager final {
 public:
  PluginStoreManager() = delete;

  // Registers every main-side handler, each once, under its message name and without a target.
  static void addHostStoreManagerListener(AppMainWindowsListenerManager& listeners);
};
