#include "input_capture.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "x11_window_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

xcb_connection_t* connection() {
  auto* application = qGuiApp;
  if (application == nullptr) return nullptr;
  auto* native = application->nativeInterface<QNativeInterface::QX11Application>();
  return native != nullptr ? native->connection() : nullptr;
}

InputCapture::MotionReporter& installedReporter() {
  static InputCapture::MotionReporter reporter;
  return reporter;
}

double fixedToDouble(const xcb_input_fp3232_t& value) { return double(value.integral) + double(value.frac) / 4294967296.0; }

// A whole number of the lock message, 0 when absent or not a finite number.
double numberIn(const QCborMap& arguments, const QString& key) {
  const QCborValue value = arguments.value(key);
  const double number = value.isInteger() ? double(value.toInteger()) : value.toDouble();
  return std::isfinite(number) ? number : 0;
}

}  // namespace

void InputCapture::setMotionReporter(MotionReporter reporter) { installedReporter() = std::move(reporter); }

InputCapture& InputCapture::of(QWidget& window) {
  if (auto* existing = window.findChild<InputCapture*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
  return *new InputCapture(window);
}

InputCapture::InputCapture(QWidget& window) : QObject(&window), _window(&window) {}

InputCapture::~InputCapture() {
  if (_started && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  if (_locked) x11::releasePointer();
}

bool InputCapture::start() {
  if (_started) return true;
  xcb_connection_t* c = connection();
  if (c == nullptr) return false;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
  if (extension == nullptr || !extension->present) return false;
  xcb_input_xi_query_version_reply_t* version =
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
  const bool raw = version != nullptr && (version->major_version > 2 ||
                                          (version->major_version == 2 && version->minor_version >= 1));
  std::free(version);
  // Raw events reach the root window even while a grab is active only from version 2.1 on.
  if (!raw) return false;
  _opcode = extension->major_opcode;
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return false;
  xcb_input_xi_select_events(c, screen->root, 1, &selection.head);
  xcb_flush(c);
  QCoreApplication::instance()->installNativeEventFilter(this);
  _started = true;
  return true;
}

bool InputCapture::shouldReport() const {
  if (!_window || !_window->isVisible()) return false;
  return _locked || _window->isActiveWindow();
}

void InputCapture::reportMotion(double dx, double dy) {
  if (!shouldReport()) return;
  _restX += dx;
  _restY += dy;
  const double wholeX = std::trunc(_restX);
  const double wholeY = std::trunc(_restY);
  _restX -= wholeX;
  _restY -= wholeY;
  if (wholeX == 0 && wholeY == 0) return;
  if (const MotionReporter& reporter = installedReporter()) reporter(int(wholeX), int(wholeY));
}

bool InputCapture::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (_opcode < 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
  const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
  if (generic->extension != _opcode || generic->event_type != XCB_INPUT_RAW_MOTION) return false;
  const auto* raw = static_cast<const xcb_input_raw_motion_event_t*>(message);
  const uint32_t* mask = xcb_input_raw_button_press_valuator_mask(raw);
  const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues_raw(raw);
  const int words = xcb_input_raw_button_press_valuator_mask_length(raw);
  const int count = xcb_input_raw_button_press_axisvalues_raw_length(raw);
  double delta[2] = {0, 0};
  int index = 0;
  // Values come in the order of the set bits; only the first two axes (x, y) count.
  for (int bit = 0; bit < words * 32 && index < count; ++bit) {
    if ((mask[bit / 32] & (1u << (bit % 32))) == 0) continue;
    if (bit < 2) delta[bit] = fixedToDouble(values[index]);
    ++index;
  }
  reportMotion(delta[0], delta[1]);
  return false;
}

void InputCapture::warpTo(const QCborMap& arguments) {
  if (!_window) return;
  const double ratio = std::max(1.0, _window->devicePixelRatioF());
  const double titleBar = std::max(0.0, numberIn(arguments, u"titleBarHeight"_s)) / ratio;
  const double imageWidth = numberIn(arguments, u"imageWidth"_s);
  const double imageHeight = numberIn(arguments, u"imageHeight"_s);
  const double bodyHeight = std::max(0.0, _window->height() - titleBar);
  // Without the remote picture's size the pointer goes to the middle of the body.
  const double fx = imageWidth > 0 ? std::clamp(numberIn(arguments, u"x"_s) / imageWidth, 0.0, 1.0) : 0.5;
  const double fy = imageHeight > 0 ? std::clamp(numberIn(arguments, u"y"_s) / imageHeight, 0.0, 1.0) : 0.5;
  const QPoint local(int(std::lround(fx * std::max(0, _window->width() - 1))),
                     int(std::lround(titleBar + fy * std::max(0.0, bodyHeight - 1))));
  QCursor::setPos(_window->mapToGlobal(local));
}

void InputCapture::lockCursor(const QCborMap& arguments) {
  if (!_window) return;
  if (!arguments.value(u"release"_s).toBool()) {
    _locked = x11::confinePointer(*_window);
    if (_locked) warpTo(arguments);
  } else {
    if (_locked) x11::releasePointer();
    _locked = false;
    // The remote cursor was freed where it stood: the local pointer reappears there.
    if (arguments.value(u"cursorChange"_s).toBool()) warpTo(arguments);
  }
  x11::flush();
}

}  // namespace vn::toolkit
