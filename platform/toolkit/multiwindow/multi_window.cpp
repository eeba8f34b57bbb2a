#include "multi_window.h"

#include "cbor_frame.h"
#include "window_envelope.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

MultiWindow* gMultiWindowInstance = nullptr;

QCoro::Task<> ignoreValue(QCoro::Task<QCborValue> task) { co_await std::move(task); }
QCoro::Task<bool> asBool(QCoro::Task<QCborValue> task) { co_return (co_await std::move(task)).toBool(); }
QCoro::Task<qint64> asInteger(QCoro::Task<QCborValue> task) {
  co_return integerIn(co_await std::move(task)).value_or(0);
}

}  // namespace

MultiWindow* MultiWindow::instance() { return gMultiWindowInstance; }
void MultiWindow::setInstance(MultiWindow* multiWindow) { gMultiWindowInstance = multiWindow; }

QCoro::Task<QCborValue> WindowController::run(const QString& operation,
                                              const QCborMap& arguments) const {
  return _host->windowOperation(_windowId, operation, arguments);
}

QCoro::Task<> WindowController::setFrame(QRectF frame, MonitorPlacement placement,
                                         double devicePixelRatio) {
  return ignoreValue(run(u"setFrame"_s, cborMap(u"l"_s, frame.left(), u"t"_s, frame.top(), u"w"_s,
                                                frame.width(), u"h"_s, frame.height(),
                                                u"placement"_s, int(placement), u"ratio"_s,
                                                devicePixelRatio)));
}

QCoro::Task<> WindowController::setSize(double width, double height) {
  return ignoreValue(run(u"setSize"_s, cborMap(u"w"_s, width, u"h"_s, height)));
}

QCoro::Task<> WindowController::show(MonitorPlacement placement, bool restore) {
  return ignoreValue(run(u"show"_s, cborMap(u"placement"_s, int(placement), u"restore"_s, restore)));
}

QCoro::Task<> WindowController::hide() { return ignoreValue(run(u"hide"_s)); }

QCoro::Task<> WindowController::hideAtOnce() { return ignoreValue(run(u"hideAtOnce"_s)); }

QCoro::Task<> WindowController::center(MonitorPlacement placement) {
  return ignoreValue(run(u"center"_s, cborMap(u"placement"_s, int(placement))));
}

QCoro::Task<> WindowController::close() { return ignoreValue(run(u"close"_s)); }

QCoro::Task<> WindowController::setTitle(QString title) {
  return ignoreValue(run(u"setTitle"_s, cborMap(u"title"_s, title)));
}

QCoro::Task<> WindowController::setMinSize(double width, double height) {
  return ignoreValue(run(u"setMinSize"_s, cborMap(u"w"_s, width, u"h"_s, height)));
}

QCoro::Task<> WindowController::outDock() { return ignoreValue(run(u"outDock"_s)); }

QCoro::Task<> WindowController::setFullScreen(bool on, bool native) {
  return ignoreValue(run(u"setFullScreen"_s, cborMap(u"on"_s, on, u"native"_s, native)));
}

QCoro::Task<> WindowController::exitFullScreen(ExitFullScreenPosition position) {
  return ignoreValue(run(u"exitFullScreen"_s,
                         cborMap(u"top"_s, position.top, u"left"_s, position.left, u"right"_s,
                                 position.right, u"marginRight"_s, position.marginRight,
                                 u"toMaximize"_s, position.toMaximize)));
}

QCoro::Task<> WindowController::setDraggable(bool on) {
  return ignoreValue(run(u"setDraggable"_s, cborMap(u"on"_s, on)));
}

QCoro::Task<> WindowController::setSkipTaskbar(bool on) {
  return ignoreValue(run(u"setSkipTaskbar"_s, cborMap(u"on"_s, on)));
}

QCoro::Task<> WindowController::setCanHook(bool on) {
  return ignoreValue(run(u"setCanHook"_s, cborMap(u"on"_s, on)));
}

QCoro::Task<> WindowController::setMaximizable(bool on) {
  return ignoreValue(run(u"setMaximizable"_s, cborMap(u"on"_s, on)));
}

QCoro::Task<> WindowController::setResizable(bool on) {
  return ignoreValue(run(u"setResizable"_s, cborMap(u"on"_s, on)));
}

QCoro::Task<qint64> WindowController::nativeHandle() { return asInteger(run(u"nativeHandle"_s)); }

QCoro::Task<bool> WindowController::isMinimized() { return asBool(run(u"isMinimized"_s)); }

QCoro::Task<bool> WindowController::isFullScreen() { return asBool(run(u"isFullScreen"_s)); }

QCoro::Task<QCborMap> WindowController::frame() {
  QCoro::Task<QCborValue> running = run(u"frame"_s);
  const QCborValue answer = co_await std::move(running);
  co_return answer.toMap();
}

QCoro::Task<> WindowController::setAspectRatio(int width, int height, int titleBar) {
  return ignoreValue(run(u"setAspectRatio"_s, cborMap(u"w"_s, width, u"h"_s, height, u"titleBar"_s, titleBar)));
}

QCoro::Task<> WindowController::setAlignmentPosition(double width, double height, WindowAlignment alignment,
                                                     double verticalMargin, double horizontalMargin,
                                                     MonitorPlacement placement) {
  return ignoreValue(run(u"setAlignmentPosition"_s,
                         cborMap(u"w"_s, width, u"h"_s, height, u"alignment"_s, int(alignment), u"v"_s,
                                 verticalMargin, u"hm"_s, horizontalMargin, u"placement"_s, int(placement))));
}

QCoro::Task<> WindowController::moveAligned(WindowAlignment alignment, double verticalMargin,
                                            double horizontalMargin, MonitorPlacement placement) {
  return ignoreValue(run(u"setAlignmentPosition"_s, cborMap(u"alignment"_s, int(alignment), u"v"_s, verticalMargin,
                                                            u"hm"_s, horizontalMargin, u"placement"_s, int(placement))));
}

QCoro::Task<> WindowController::setTop(double top) { return ignoreValue(run(u"setTop"_s, cborMap(u"t"_s, top))); }

QCoro::Task<> WindowController::setTitleBarHidden(bool hidden) {
  return ignoreValue(run(u"setTitleBarHidden"_s, cborMap(u"on"_s, hidden)));
}

QCoro::Task<> WindowController::setCornerRadius(double radius, int angleFlags) {
  return ignoreValue(run(u"setCornerRadius"_s, cborMap(u"radius"_s, radius, u"angleFlags"_s, angleFlags)));
}

QCoro::Task<> WindowController::setDragDashedBox(bool show) {
  return ignoreValue(run(u"setDragDashedBox"_s, cborMap(u"show"_s, show)));
}

QCoro::Task<bool> WindowController::startDragging() { return asBool(run(u"startDragging"_s)); }

QCoro::Task<bool> WindowController::pointOnScreen(double x, double y) {
  return asBool(run(u"pointOnScreen"_s, cborMap(u"x"_s, x, u"y"_s, y)));
}

}  // namespace vn::toolkit
