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

  // The window ids of the registry entries whose key code has the path "remoteScreen", without
  // duplicates, in registry order.
  static QList<QString> sessionWindowIds();
};
