#pragma once

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QCborMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWidget;

namespace vn::toolkit {

// What a session window does for a game that locks its cursor: once started, the window reports
// the pointer's raw movement (X Input 2 raw motion, before acceleration and unaffected by the
// pointer's confinement) while it is the active window or holds the cursor lock; the cursor lock
// confines the pointer to the window and puts it where the remote cursor was locked.
class InputCapture final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  // The capture of `window`, made on first use and owned by the window.
  static InputCapture& of(QWidget& window);

  // Where raw movement goes, as a native window's message to its engine would ("onRwaInputMousePos"
  // with "dx", "dy"): the program installs it. Without one the movement is dropped.
  using MotionReporter = std::function<void(int dx, int dy)>;
  static void setMotionReporter(MotionReporter reporter);

  // False when the server offers no raw motion (no X Input 2); the lock still works.
  bool start();
  bool isStarted() const { return _started; }
  // The "lockCursor" operation: windowId, x, y (remote coordinates), release, cursorChange,
  // titleBarHeight (physical pixels), imageWidth, imageHeight.
  void lockCursor(const QCborMap& arguments);
  bool isLocked() const { return _locked; }
  // Hands movement to the reporter as raw motion would (tests; other native sides).
  void reportMotion(double dx, double dy);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  explicit InputCapture(QWidget& window);
  ~InputCapture() override;
  bool shouldReport() const;
  void warpTo(const QCborMap& arguments);

  QPointer<QWidget> _window;
  bool _started = false;
  bool _locked = false;
  int _opcode = -1;
  // Raw motion comes in fractions; whole pixels go out and the rest waits for the next event.
  double _restX = 0;
  double _restY = 0;

  Q_DISABLE_COPY_MOVE(InputCapture)
};

}  // namespace vn::toolkit
