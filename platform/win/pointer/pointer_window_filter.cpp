/*
 * Turns Qt input events on one window into pointer messages and lets PointerStandin::dispatch
 * decide whether the window still sees them. eventFilter sorts events by type, and each handler
 * builds the pointer state and the packed message from the same id and flags, so that wParam
 * agrees with what the pointer table answers. A handler returns true when its messages were
 * consumed, which makes Qt stop delivering the event; other event types go straight through.
 */
#include "pointer_window_filter.h"

#include "pointer_standin.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPointingDevice>
#include <QtGui/QTabletEvent>
#include <QtGui/QTouchEvent>
#include <QtGui/QWindow>

#include <cmath>

namespace vn::win {

namespace pointer_filter_detail {

// Scales logical to physical pixels and packs x into the low word and y into the high one. The
// casts through unsigned types keep a negative x from spreading its sign bits over y: (-1, 2)
// becomes 0x0002FFFF.
LPARAM packScreenPosition(QWindow* window, QPointF global) {
  const qreal ratio = window->devicePixelRatio();
  const auto x = static_cast<int16_t>(std::lround(global.x() * ratio));
  const auto y = static_cast<int16_t>(std::lround(global.y() * ratio));
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

// Only the upper half of the flags travels in wParam, which is where down, update and up lie. A
// pen press with id 2 and flags 0x10016 gives 0x10002; the lower bits, such as contact, have to be
// read from the pointer table.
WPARAM packPointer(UINT32 pointerId, POINTER_FLAGS flags) {
  return static_cast<WPARAM>((pointerId & 0xFFFFu) | ((flags >> 16) << 16));
}

UINT messageFor(QEvent::Type type) {
  switch (type) {
    case QEvent::TabletPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      return WM_POINTERDOWN;
    case QEvent::TabletRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
      return WM_POINTERUP;
    case QEvent::Enter:
      return WM_POINTERENTER;
    case QEvent::Leave:
      return WM_POINTERLEAVE;
    default:
      return WM_POINTERUPDATE;
  }
}

POINTER_FLAGS phaseFlag(UINT message) {
  switch (message) {
    case WM_POINTERDOWN:
      return POINTER_FLAG_DOWN;
    case WM_POINTERUP:
      return POINTER_FLAG_UP;
    case WM_POINTERUPDATE:
      return POINTER_FLAG_UPDATE;
    default:
      return 0;
  }
}

}  // namespace pointer_filter_detail

// The window becomes the parent, so the filter cannot outlive it and _window needs no null check.
// window itself must not be null.
PointerWindowFilter::PointerWindowFilter(QWindow* window, HWND handle)
    : QObject(window), _window(window), _handle(handle) {
  _window->installEventFilter(this);
}

PointerWindowFilter::~PointerWindowFilter() = default;

// One flag per thread, returned by reference so that PointerStandin::inject can set and clear it
// around its synchronous sendEvent.
bool& PointerWindowFilter::delivering() {
  thread_local bool flag = false;
  return flag;
}

bool PointerWindowFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _window || delivering()) {
    return false;
  }
  switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return handleTablet(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return handleMouse(event);
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return handleTouch(event);
    default:
      return false;
  }
}

bool PointerWindowFilter::handleTablet(QEvent* event) {
  using namespace pointer_filter_detail;
  auto* tablet = static_cast<QTabletEvent*>(event);
  POINTER_PEN_INFO info{};
  PointerMessage message;
  message.message = messageFor(event->type());
  info.pointerInfo.pointerType = PT_PEN;
  info.pointerInfo.pointerId = kPenPointerId;
  info.pointerInfo.hwndTarget = _handle;
  POINTER_FLAGS flags = POINTER_FLAG_INRANGE | phaseFlag(message.message);
  // A release counts as the end of contact whatever the button state says, so its flags are
  // in-range and up: 0x40002.
  const bool contact = event->type() != QEvent::TabletRelease && (tablet->buttons() & Qt::LeftButton);
  if (contact) {
    flags |= POINTER_FLAG_INCONTACT | POINTER_FLAG_FIRSTBUTTON;
  }
  const bool barrel = (tablet->buttons() & (Qt::MiddleButton | Qt::RightButton)) != 0;
  if (barrel) {
    info.penFlags |= PEN_FLAG_BARREL;
  }
  if (tablet->pointerType() == QPointingDevice::PointerType::Eraser) {
    // An eraser that hovers is only inverted; the eraser flag is added once it touches.
    info.penFlags |= contact ? (PEN_FLAG_INVERTED | PEN_FLAG_ERASER) : PEN_FLAG_INVERTED;
  }
  info.pointerInfo.pointerFlags = flags;
  const auto capabilities = tablet->pointingDevice() ? tablet->pointingDevice()->capabilities()
                                                      : QInputDevice::Capabilities();
  // An axis is filled in, and its mask bit set, only if the device reports that capability, so a
  // reader can tell a true 0 from a missing value. Pressure 0..1 is scaled to 0..1024: 0.5 gives
  // 512.
  if (capabilities.testFlag(QInputDevice::Capability::Pressure)) {
    info.penMask |= PEN_MASK_PRESSURE;
    info.pressure = static_cast<UINT32>(std::lround(std::clamp(tablet->pressure(), 0.0, 1.0) * 1024));
  }
  if (capabilities.testFlag(QInputDevice::Capability::XTilt)) {
    info.penMask |= PEN_MASK_TILT_X;
    info.tiltX = static_cast<INT32>(std::lround(tablet->xTilt()));
  }
  if (capabilities.testFlag(QInputDevice::Capability::YTilt)) {
    info.penMask |= PEN_MASK_TILT_Y;
    info.tiltY = static_cast<INT32>(std::lround(tablet->yTilt()));
  }
  if (capabilities.testFlag(QInputDevice::Capability::Rotation)) {
    info.penMask |= PEN_MASK_ROTATION;
    const long degrees = std::lround(tablet->rotation());
    // The remainder keeps the sign of a negative angle, so 360 is added before the second one
    // brings the result into 0..359: -90 gives 270 and 360 gives 0.
    info.rotation = static_cast<UINT32>(((degrees % 360) + 360) % 360);
  }
  message.wParam = packPointer(kPenPointerId, flags);
  message.lParam = packScreenPosition(_window, tablet->globalPosition());
  const bool consumed = PointerStandin::instance().dispatch(_handle, info, message);
  // Returning true stops delivery, but Qt goes by the accepted flag when it decides whether to
  // make a mouse event from an unhandled tablet event.
  if (consumed) {
    event->accept();
  }
  return consumed;
}

bool PointerWindowFilter::handleMouse(QEvent* event) {
  using namespace pointer_filter_detail;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Mouse events Qt made from tablet or touch input have had their own pointer message already.
  if (mouse->source() != Qt::MouseEventNotSynthesized) {
    return false;
  }
  POINTER_PEN_INFO info{};
  PointerMessage message;
  message.message = messageFor(event->type());
  POINTER_FLAGS flags = POINTER_FLAG_INRANGE | phaseFlag(message.message);
  // Qt's button state on a release no longer holds the released button, so contact ends with the
  // last one. Releasing left while right is held gives 0x40026: up, in range, in contact, second
  // button.
  if (mouse->buttons() != Qt::NoButton) {
    flags |= POINTER_FLAG_INCONTACT;
  }
  if (mouse->buttons() & Qt::LeftButton) {
    flags |= POINTER_FLAG_FIRSTBUTTON;
  }
  if (mouse->buttons() & Qt::RightButton) {
    flags |= POINTER_FLAG_SECONDBUTTON;
  }
  info.pointerInfo.pointerType = PT_MOUSE;
  info.pointerInfo.pointerId = kMousePointerId;
  info.pointerInfo.pointerFlags = flags;
  info.pointerInfo.hwndTarget = _handle;
  message.wParam = packPointer(kMousePointerId, flags);
  message.lParam = packScreenPosition(_window, mouse->globalPosition());
  return PointerStandin::instance().dispatch(_handle, info, message);
}

bool PointerWindowFilter::handleTouch(QEvent* event) {
  using namespace pointer_filter_detail;
  auto* touch = static_cast<QTouchEvent*>(event);
  // A touch event without points sends no message and must not count as consumed.
  bool allConsumed = !touch->points().isEmpty();
  for (const QEventPoint& point : touch->points()) {
    POINTER_PEN_INFO info{};
    PointerMessage message;
    message.message = point.state() == QEventPoint::Pressed    ? WM_POINTERDOWN
                      : point.state() == QEventPoint::Released ? WM_POINTERUP
                                                               : WM_POINTERUPDATE;
    POINTER_FLAGS flags = POINTER_FLAG_INRANGE | phaseFlag(message.message);
    if (message.message != WM_POINTERUP) {
      flags |= POINTER_FLAG_INCONTACT | POINTER_FLAG_FIRSTBUTTON;
    }
    // Ids run from 16 to 271 and so stay clear of the mouse's 1 and the pen's 2; touch point 3
    // becomes 19.
    const UINT32 pointerId = kTouchPointerIdBase + static_cast<UINT32>(point.id() & 0xFF);
    info.pointerInfo.pointerType = PT_TOUCH;
    info.pointerInfo.pointerId = pointerId;
    info.pointerInfo.pointerFlags = flags;
    info.pointerInfo.hwndTarget = _handle;
    message.wParam = packPointer(pointerId, flags);
    message.lParam = packScreenPosition(_window, point.globalPosition());
    // dispatch stands on the left so that it runs for each point, even after one was passed on. Qt
    // delivers the event as a whole: if one of two points is passed on, the window gets the event
    // with both.
    allConsumed = PointerStandin::instance().dispatch(_handle, info, message) && allConsumed;
  }
  if (allConsumed) {
    event->accept();
  }
  return allConsumed;
}

}  // namespace vn::win
