#pragma once

#include <QtCore/QList>

#include "window_payload.h"

// Tells session windows of changes that concern them all.
class NotifySubWindowsUpdateService final {
 public:
  NotifySubWindowsUpdateService() = delete;

  // "AppWindowNotifyNetWorkChanged" with `payload` to every session window, not waiting for their
  // answers.
  static QCoro::Task<> notifyNetworkChanged(QCborMap payload);

  // "AppWindowNotifyUpdateServiceSub" with an empty map to every remote-desktop window: the local
  // service was updated.
  static QCoro::Task<> notifyUpdateService();

  // The window ids of the registry entries whose key code has the path "remoteScreen", without
  // duplicates, in registry order.
  static QList<QString> sessionWindowIds();
  // Those of them that show a remote desktop (feature type 0, as the key code's "pluginType"
  // reads; a value that is no number counts as 0).
  static QList<QString> desktopSessionWindowIds();
};
