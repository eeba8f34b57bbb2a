/*
 * Moves the badge and float windows by asking the window layer for current frames, computing new
 * positions and sending them back through W8CircleFloatServices. A drag step runs from moveWindow,
 * which gathers the frame and monitor size, to _moveWindowWindows, which clamps and places the
 * badge, and on to _moveAttachWindow, which places the float window relative to it. A click goes
 * to showFloatAttachDlg, which toggles the float window. No position is kept between calls: each
 * one starts from the frame the window layer reports. The installed services object is the shared
 * state.
 */
#include "w8_circle_float_vm.h"

#include <QtCore/QCborMap>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <optional>
#include <utility>

#include "app_window_create_manager.h"
#include "multi_window.h"
#include "track_log.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "vn_logger.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;
using vn::toolkit::MultiWindow;
using vn::toolkit::MultiWindowError;
using vn::toolkit::WindowController;

namespace {

// Throws instead of returning null, so the coroutines that use it report a missing host as a
// MultiWindowError, the type the drag code catches.
MultiWindow& host() {
  MultiWindow* multiWindow = MultiWindow::instance();
  if (multiWindow == nullptr) throw MultiWindowError(u"no window host in this engine"_s);
  return *multiWindow;
}

QCborMap point(double x, double y) {
  QCborMap arguments;
  arguments.insert(u"x"_s, x);
  arguments.insert(u"y"_s, y);
  return arguments;
}

class ProductCircleFloatServices final : public W8CircleFloatServices {
 public:
  QString ownWindowId() override { return ownWindowIdText(); }
  QCoro::Task<int> attachWinId() override {
    auto ask = W8WidgetMgr::share().getW8AttachViewWinId();
    const int id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<QString> attachId() override {
    auto ask = W8WidgetMgr::share().getW8AttachViewId();
    const QString id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<QCborValue> frame(qint64 windowId) override {
    auto ask = host().windowOperation(windowId, u"frame"_s, {});
    const QCborValue answer = co_await std::move(ask);
    co_return answer;
  }
  QCoro::Task<double> devicePixelRatio(qint64 windowId) override {
    if (windowId < 1) co_return 1.0;
    auto ask = host().windowOperation(windowId, u"devicePixelRatio"_s, {});
    const QCborValue answer = co_await std::move(ask);
    // A reply that is not a number becomes 1.0, which keeps a missing ratio from scaling positions
    // to zero.
    co_return answer.isDouble() || answer.isInteger() ? answer.toDouble() : 1.0;
  }
  QCoro::Task<QCborValue> screenUnderMouse() override {
    QCborMap metrics;
    // The cursor can lie on no screen, in which case the primary one is used. With no screen at
    // all the map stays empty, and moveWindow gives up because the sizes are missing.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()) ? QGuiApplication::screenAt(QCursor::pos())
                                                                    : QGuiApplication::primaryScreen()) {
      const double ratio = screen->devicePixelRatio();
      // Qt's geometry is in logical pixels here, so it is scaled up to match the physical frames:
      // a width of 1920 at ratio 1.5 gives 2880.
      metrics.insert(u"deviceWidth"_s, screen->geometry().width() * ratio);
      metrics.insert(u"deviceHeight"_s, screen->geometry().height() * ratio);
    }
    co_return QCborValue(metrics);
  }
  QCoro::Task<> move(qint64 windowId, double x, double y) override {
    auto run = host().windowOperation(windowId, u"move"_s, point(x, y));
    co_await std::move(run);
  }
  QCoro::Task<> safeMove(qint64 windowId, double x, double y) override {
    auto run = host().windowOperation(windowId, u"safeMove"_s, point(x, y));
    co_await std::move(run);
  }
  QCoro::Task<> setFrame(qint64 windowId, QRectF frame, double devicePixelRatio) override {
    // The window layer's frame is in logical pixels of the root monitor.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Only the corner is divided, as the size already comes in logical pixels. At ratio 1.5, a
    // frame at (300, 450) sized 60 × 60 becomes (200, 300), still 60 × 60.
    const QRectF logical(frame.left() / ratio, frame.top() / ratio, frame.width(), frame.height());
    auto run = WindowController(host(), windowId).setFrame(logical, MonitorPlacement::root, ratio);
    co_await std::move(run);
  }
  QCoro::Task<bool> isVisible(qint64 windowId) override {
    auto ask = host().windowOperation(windowId, u"isVisible"_s, {});
    const QCborValue answer = co_await std::move(ask);
    co_return answer.toBool();
  }
  QCoro::Task<> showOnRoot(qint64 windowId) override {
    auto run = WindowController(host(), windowId).show(MonitorPlacement::root);
    co_await std::move(run);
  }
  QCoro::Task<> hideAtOnce(qint64 windowId) override {
    auto run = WindowController(host(), windowId).hideAtOnce();
    co_await std::move(run);
  }
  QCoro::Task<> setSkipTaskbar(qint64 windowId, bool on) override {
    auto run = WindowController(host(), windowId).setSkipTaskbar(on);
    co_await std::move(run);
  }
  QCoro::Task<> setLayeredBackground(qint64 windowId, QByteArray picture) override {
    QCborMap arguments;
    arguments.insert(u"picture"_s, picture);
    auto run = host().windowOperation(windowId, u"setLayeredBackground"_s, std::move(arguments));
    co_await std::move(run);
  }
  QCoro::Task<> createFloatWindow() override {
    QCborMap arguments;
    arguments.insert(u"isShowAtOnce"_s, false);
    auto create = UBBadgeCreateManager::share().createSubWindow(QString::fromUtf16(W8WidgetMgr::kAttachKey),
                                                                UBRootType::attachView, std::move(arguments));
    co_await std::move(create);
  }
  void track(QString action, QString value) override {
    TrackLog::Event event;
    event.clientPage = u"W0.8"_s;
    event.action = std::move(action);
    event.value = std::move(value);
    TrackLog::sendDataAnalysisEvent(event);
  }
};

// The one slot that instance() and install() share. Being a function-local static, it is
// constructed at its first use.
std::shared_ptr<W8CircleFloatServices>& installed() {
  static std::shared_ptr<W8CircleFloatServices> services;
  return services;
}

// This window's id as a number above 0, else none.
std::optional<qint64> ownId(const QString& text) {
  bool parsed = false;
  const qint64 id = text.toLongLong(&parsed);
  if (!parsed || id < 1) return std::nullopt;
  return id;
}

// Accepts both CBOR number kinds, since a whole coordinate may arrive as an integer. A missing key
// or another type gives none, which callers must tell apart from a real 0.
std::optional<double> number(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (!value.isDouble() && !value.isInteger()) return std::nullopt;
  return value.toDouble();
}

}  // namespace

// Builds the product's services when the slot is empty, so after install(nullptr) the next call
// makes a new set. The reference does not keep the object alive; the slot does.
W8CircleFloatServices& W8CircleFloatServices::instance() {
  if (!installed()) installed() = std::make_shared<ProductCircleFloatServices>();
  return *installed();
}

void W8CircleFloatServices::install(std::shared_ptr<W8CircleFloatServices> services) {
  installed() = std::move(services);
}

namespace w8_circle_float_vm {

// Shifts the badge up and left from where it is now, so each further call shifts it again; the
// caller has to run it once per window. A frame at (1860, 1000) is moved to (1800, 892).
QCoro::Task<> setWindowsPosition() {
  W8CircleFloatServices& services = W8CircleFloatServices::instance();
  try {
    const QString own = services.ownWindowId();
    if (own.isEmpty() || own == u"-1"_s) {
      VnLogger::debug(u"[w8_circle_float_vm] [setWindowsPosition] W0.8 subWindowId is null or empty"_s);
      co_return;
    }
    const qint64 id = own.toLongLong();
    auto ask = services.frame(id);
    const QCborValue frame = co_await std::move(ask);
    if (!frame.isMap()) {
      VnLogger::debug(u"[w8_circle_float_vm] [setWindowsPosition] frame is not Map"_s);
      co_return;
    }
    const std::optional<double> x = number(frame.toMap(), u"x"_s);
    const std::optional<double> y = number(frame.toMap(), u"y"_s);
    if (!x || !y) {
      VnLogger::debug(u"[w8_circle_float_vm] [setWindowsPosition] W0.8 get window frame error"_s);
      co_return;
    }
    auto move = services.move(id, *x - kStartShiftX, *y - kStartShiftY);
    co_await std::move(move);
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_circle_float_vm] [setWindowsPosition] W0.8 set windows position error: "_s +
                    QString::fromUtf8(error.what()));
  }
}

// Adds the distance between the two pointer positions to the frame read at this moment. Both
// points must be in physical pixels and relative to the same origin, as just their difference
// counts. Without a usable window id, frame or screen size the step is dropped and nothing moves.
QCoro::Task<> moveWindow(QPointF position, QPointF startPosition, double devicePixelRatio) {
  W8CircleFloatServices& services = W8CircleFloatServices::instance();
  const std::optional<qint64> id = ownId(services.ownWindowId());
  if (!id) co_return;
  try {
    auto frameAsk = services.frame(*id);
    const QCborValue frame = co_await std::move(frameAsk);
    auto screenAsk = services.screenUnderMouse();
    const QCborValue screen = co_await std::move(screenAsk);
    if (!frame.isMap() || !screen.isMap()) {
      VnLogger::debug(u"[w8_circle_float_vm] [moveWindow] frame or screen size is not Map"_s);
      co_return;
    }
    const std::optional<double> x = number(frame.toMap(), u"x"_s);
    const std::optional<double> y = number(frame.toMap(), u"y"_s);
    const std::optional<double> width = number(screen.toMap(), u"deviceWidth"_s);
    const std::optional<double> height = number(screen.toMap(), u"deviceHeight"_s);
    if (!x || !y || !width || !height) {
      VnLogger::debug(u"[w8_circle_float_vm] [moveWindow] W0.8 frame or screen size is null"_s);
      co_return;
    }
    auto step = _moveWindowWindows(WindowMoveParams{*x, *y, *width, *height, position, startPosition, devicePixelRatio});
    co_await std::move(step);
  } catch (const MultiWindowError& error) {
    VnLogger::error(u"[w8_circle_float_vm] [moveWindow] W0.8 attach window error: "_s + QString::fromUtf8(error.what()));
  }
}

// Clamps the vertical position and leaves the horizontal one free. At ratio 1.5 on a monitor 1440
// high the band runs from 375 to 1278: a badge at y 1200 dragged down by 100 would reach 1300 and
// is held at 1278.
QCoro::Task<> _moveWindowWindows(WindowMoveParams params) {
  W8CircleFloatServices& services = W8CircleFloatServices::instance();
  const double r = params.devicePixelRatio;
  const double lowest = kTopLimit * r;
  const double highest = params.screenHeight - kBottomMargin * r;
  // The outer max lets the top limit win when the monitor is too short for both limits. With
  // height 300 and ratio 1, highest is 192 and lowest is 250, so the result is 250.
  const double top = std::max(lowest, std::min(params.y + (params.position.y() - params.startPosition.y()), highest));
  const double left = params.x + (params.position.x() - params.startPosition.x());
  const QString own = services.ownWindowId();
  if (own.isEmpty()) {
    VnLogger::debug(u"[w8_circle_float_vm] [_moveWindowWindows] subWindowId is null or empty"_s);
    co_return;
  }
  const std::optional<qint64> id = ownId(own);
  if (!id) {
    VnLogger::debug(u"[w8_circle_float_vm] [_moveWindowWindows] invalid subWindowId: "_s + own);
    co_return;
  }
  // Started, not awaited: the move that follows puts the window where it belongs either way.
  [](W8CircleFloatServices* s, qint64 window, QRectF frame, double ratio) -> QCoro::Task<> {
    // Caught inside the coroutine because its task is not awaited: the try block in moveWindow
    // would not see this failure.
    try {
      co_await s->setFrame(window, frame, ratio);
    } catch (const MultiWindowError& error) {
      VnLogger::error(u"[w8_circle_float_vm] [moveWindow] W0.8 attach window error: "_s + QString::fromUtf8(error.what()));
    }
  }(&services, *id, QRectF(left, top, kBadgeSize, kBadgeSize), r);
  auto move = services.safeMove(*id, left, top);
  co_await std::move(move);
  // Gets the clamped corner, not the pointer's, so the float window stops together with the badge
  // at the ends of the band.
  auto attach = _moveAttachWindow(left, top, r);
  co_await std::move(attach);
}

// Expects the badge's corner in physical pixels and derives the float window's from it. A drag
// step that finds the float window hidden also shows it.
QCoro::Task<> _moveAttachWindow(double x, double y, double devicePixelRatio) {
  W8CircleFloatServices& services = W8CircleFloatServices::instance();
  auto ask = services.attachWinId();
  const int attach = co_await std::move(ask);
  if (attach == 0 || attach == -1) co_return;
  // At ratio 1 a badge at (1800, 900) puts the float window at (1510, 650). With its size of 345 ×
  // 240 it then ends at x 1855, above the badge, and at y 890, 10 pixels short of it.
  const double left = x - kFloatOffsetX * devicePixelRatio;
  const double top = y - kFloatOffsetY * devicePixelRatio;
  [](W8CircleFloatServices* s, qint64 window, QRectF frame, double ratio) -> QCoro::Task<> {
    try {
      co_await s->setFrame(window, frame, ratio);
    } catch (const MultiWindowError& error) {
      VnLogger::error(u"[w8_circle_float_vm] [moveWindow] W0.8 attach window error: "_s + QString::fromUtf8(error.what()));
    }
  }(&services, attach, QRectF(left, top, kFloatWidth, kFloatHeight), devicePixelRatio);
  auto move = services.safeMove(attach, left, top);
  co_await std::move(move);
  auto visibleAsk = services.isVisible(attach);
  const bool visible = co_await std::move(visibleAsk);
  // Most of a drag finds the window already visible, and this spares those steps a repeated show.
  if (visible) co_return;
  auto show = services.showOnRoot(attach);
  co_await std::move(show);
}

// Toggles by the visibility the window layer reports, not by a remembered flag, so it stays right
// when a drag has shown the window in between. With no float window yet, the click does nothing
// and is not tracked.
QCoro::Task<> showFloatAttachDlg(double devicePixelRatio) {
  W8CircleFloatServices& services = W8CircleFloatServices::instance();
  auto ask = services.attachWinId();
  const int attach = co_await std::move(ask);
  if (attach == 0 || attach == -1) co_return;
  auto visibleAsk = services.isVisible(attach);
  const bool visible = co_await std::move(visibleAsk);
  if (visible) {
    auto hide = services.hideAtOnce(attach);
    co_await std::move(hide);
    auto taskbar = services.setSkipTaskbar(attach, true);
    co_await std::move(taskbar);
  } else {
    const std::optional<qint64> own = ownId(services.ownWindowId());
    // An unknown own id is asked for as -1. Unless the answer is a map with both coordinates, the
    // click ends here with the float window still hidden.
    auto frameAsk = services.frame(own.value_or(-1));
    const QCborValue frame = co_await std::move(frameAsk);
    if (!frame.isMap()) {
      VnLogger::debug(u"[w8_circle_float_vm] [showFloatAttachDlg] frame is not Map"_s);
      co_return;
    }
    const std::optional<double> x = number(frame.toMap(), u"x"_s);
    const std::optional<double> y = number(frame.toMap(), u"y"_s);
    if (!x || !y) {
      VnLogger::debug(u"[w8_circle_float_vm] [showFloatAttachDlg] W0.8 x or y is null"_s);
      co_return;
    }
    auto idText = services.attachId();
    const QString attachText = co_await std::move(idText);
    const qint64 target = attachText.toLongLong();
    // Placed before it is shown, so it appears beside the badge's present position and does not
    // jump there from an old one.
    auto move = services.safeMove(target, *x - kFloatOffsetX * devicePixelRatio, *y - kFloatOffsetY * devicePixelRatio);
    co_await std::move(move);
    auto show = services.showOnRoot(target);
    co_await std::move(show);
  }
  // visible still holds the state from before the click, so true is recorded as hiding and false
  // as showing. The early returns above record nothing.
  services.track(u"W0.8悬浮球"_s, visible ? u"隐藏"_s : u"显示"_s);
}

}  // namespace w8_circle_float_vm
