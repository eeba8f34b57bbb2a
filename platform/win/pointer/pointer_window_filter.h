#pragma once

#include "pointer_input.h"

#include <QtCore/QObject>

class QEvent;
class QWindow;

namespace vn::win {

// Watches one subclassed window: each Qt tablet, mouse and touch event becomes a pointer message
// for the window's subclass procedures, and is consumed when none of them passed it on.
class PointerWindowFilter final : public QObject {
 public:
  PointerWindowFilter(QWindow* window, HWND handle);
  ~PointerWindowFilter() override;
  Q_DISABLE_COPY_MOVE(PointerWindowFilter)

  // Pointer ids of the kinds, as the filter assigns them.
  static constexpr UINT32 kMousePointerId = 1;
  static constexpr UINT32 kPenPointerId = 2;
  static constexpr UINT32 kTouchPointerIdBase = 16;

  // Set while the stand-in itself delivers an event to the window, which the filter lets pass.
  static bool& delivering();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleTablet(QEvent* event);
  bool handleMouse(QEvent* event);
  bool handleTouch(QEvent* event);

  QWindow* _window;
  HWND _handle;
};

}  // namespace vn::win
