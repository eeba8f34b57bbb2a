#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// Helpers shared by the main window and the sub-window engines around the sub-window registry.
class SubWindowUtils final {
 public:
  SubWindowUtils() = delete;

  // Sends window message `method` with `map` to every sub-window in the main window's registry,
  // by its window id, and returns at once: answers are not awaited, and a window that is gone is
  // not reported.
  static void sendInfoToSubWindow(const QCborMap& map, const QString& method);
};
