#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

// Lets a notice window react to the sub-window message "oneWindowSwitchFullScreen".
class UbwResetFrame final {
 public:
  UbwResetFrame() = delete;

  // Registered under the window's own listener target, so that the window removes it under the
  // same target when it ends.
  static void addListener(std::function<void()> callback, const QString& targetId);
  static void removeListener(const QString& targetId);
};

// The base of the notice windows' view models: puts a window's frame back and rounds its corners
// again after another window switched full screen.
class UbwVmResetFrame : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Reads the window's frame and sets it again on the root monitor, radius 10. The frame comes in
  // physical pixels; `devicePixelRatio` is the window's, to set it back in logical ones.
  QCoro::Task<> resetFrame(qint64 windowId, double devicePixelRatio = 1.0);

 Q_SIGNALS:
  void changed();
};
