#pragma once

#include <QtCore/QProcess>

namespace vn::test {

class VirtualDisplay;

// openbox on a virtual display, for screen tests whose windows need a window manager (maximise,
// minimise, focus); ready once it has claimed the screen. Ends with the object.
class WindowManagerSession final {
 public:
  explicit WindowManagerSession(const VirtualDisplay& display);
  ~WindowManagerSession();

  bool ready() const { return _ready; }

 private:
  QProcess _process;
  bool _ready = false;

  Q_DISABLE_COPY_MOVE(WindowManagerSession)
};

}  // namespace vn::test
