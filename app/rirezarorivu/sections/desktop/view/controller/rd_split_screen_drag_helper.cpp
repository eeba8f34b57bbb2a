#include "rd_split_screen_drag_helper.h"

#include <QtWidgets/QWidget>

#include "rd_split_screen_mouse_capture.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

RdSplitScreenDragHelper::RdSplitScreenDragHelper(Session session,
                                                 std::shared_ptr<RdSplitScreenMouseCapture> mouseCapture,
                                                 QObject* parent)
    : QObject(parent), _session(std::move(session)), _mouseCapture(std::move(mouseCapture)) {}

RdSplitScreenDragHelper::~RdSplitScreenDragHelper() { stopAll(); }

void RdSplitScreenDragHelper::init(const QString& idKey, int channelId) {
  if (_session.isSplitMode && _session.isSplitMode()) startWatch();
  QCoro::Task<> initing = _mouseCapture->init(idKey, channelId);
}

bool RdSplitScreenDragHelper::isWatching() const { return _watchTimer && _watchTimer->isActive(); }
bool RdSplitScreenDragHelper::isPolling() const { return _pollTimer && _pollTimer->isActive(); }

void RdSplitScreenDragHelper::startWatch() {
  if (_watchTimer) _watchTimer->cancel();
  QPointer<RdSplitScreenDragHelper> self(this);
  _watchTimer = vn::toolkit::periodic(kWatchIntervalMs, [self] { QCoro::Task<> ticking = watchTick(self); });
}

void RdSplitScreenDragHelper::startPoll() {
  if (_pollTimer) _pollTimer->cancel();
  QPointer<RdSplitScreenDragHelper> self(this);
  _pollTimer = vn::toolkit::periodic(kPollIntervalMs, [self] { QCoro::Task<> ticking = pollTick(self); });
}

QCoro::Task<> RdSplitScreenDragHelper::watchTick(QPointer<RdSplitScreenDragHelper> self) {
  if (!self) co_return;
  const std::shared_ptr<RdSplitScreenMouseCapture> capture = self->_mouseCapture;
  const bool dragging = co_await capture->isDragging();
  // A drag begun in another split-screen window is picked up here.
  if (self && !self->_disposed && dragging && !self->isPolling()) self->startPoll();
}

QCoro::Task<> RdSplitScreenDragHelper::pollTick(QPointer<RdSplitScreenDragHelper> self) {
  if (!self) co_return;
  const std::shared_ptr<RdSplitScreenMouseCapture> capture = self->_mouseCapture;
  const bool dragging = co_await capture->isDragging();
  if (!self) co_return;
  const bool overThis = co_await capture->isOverThisWindow();
  if (!self) co_return;
  const bool outAll = co_await capture->isOutAllWindows();
  // A tick that overlapped the one that saw the release finds the poll already forgotten.
  if (!self || !self->_pollTimer) co_return;
  if (!dragging) {
    // Forget the timer first, so ticks still in flight send nothing more.
    self->_pollTimer->cancel();
    self->_pollTimer.reset();
    if (overThis || outAll) {
      QCoro::Task<> releasing = self->handleRelease();
      co_await std::move(releasing);
      if (!self) co_return;
    }
    if (self->_isCaptureDragStarted) {
      self->_isCaptureDragStarted = false;
      const bool ended = co_await capture->endDrag();
      Q_UNUSED(ended);
    }
    co_return;
  }
  if (!overThis) co_return;
  const std::optional<QPoint> client = co_await capture->screenToClient();
  // No position this tick: the next one tries again.
  if (!self || !self->_pollTimer || !client) co_return;
  const QPointF local = self->toRenderBox(*client);
  self->_lastLocalOffset = local;
  if (self->_session.sendMouseMove) self->_session.sendMouseMove(1, local, self->renderBoxSize());
}

QPointF RdSplitScreenDragHelper::toRenderBox(QPoint clientPhysical) const {
  double ratio = contextGetter ? contextGetter() : 1.0;
  if (!(ratio > 0)) ratio = 1.0;
  const QPointF logical(clientPhysical.x() / ratio, clientPhysical.y() / ratio);
  QWidget* box = renderBoxGetter ? renderBoxGetter() : nullptr;
  if (box == nullptr) return logical;
  // The plug-in reports the window's client area; the box sits somewhere inside that window.
  const QWidget* top = box->window();
  const QPoint boxOrigin = box->mapTo(top, QPoint(0, 0));
  return logical - QPointF(boxOrigin);
}

QSizeF RdSplitScreenDragHelper::renderBoxSize() const {
  QWidget* box = renderBoxGetter ? renderBoxGetter() : nullptr;
  return box ? QSizeF(box->size()) : QSizeF();
}

QCoro::Task<> RdSplitScreenDragHelper::onPointerDown() {
  QPointer<RdSplitScreenDragHelper> self(this);
  const std::shared_ptr<RdSplitScreenMouseCapture> capture = _mouseCapture;
  const bool ok = co_await capture->startDrag();
  VnLogger::debug(u"[RdSplitScreenDragHelper] start_drag ok="_s + (ok ? u"true"_s : u"false"_s));
  if (!self || self->_disposed) co_return;
  if (!ok) {
    // No poll would ever end this drag: the view carries its moves and release itself.
    self->isDragging = false;
    co_return;
  }
  self->_isCaptureDragStarted = true;
  self->startPoll();
}

QCoro::Task<> RdSplitScreenDragHelper::handleRelease() {
  isDragging = false;
  if (_session.sendMouseUp) _session.sendMouseUp(_lastLocalOffset.value_or(QPointF(0, 0)), renderBoxSize());
  co_return;
}

QCoro::Task<bool> RdSplitScreenDragHelper::isOverThisWindow() {
  const std::shared_ptr<RdSplitScreenMouseCapture> capture = _mouseCapture;
  const bool over = co_await capture->isOverThisWindow();
  co_return over;
}

QCoro::Task<bool> RdSplitScreenDragHelper::isOutAllWidnows() {
  const std::shared_ptr<RdSplitScreenMouseCapture> capture = _mouseCapture;
  const bool out = co_await capture->isOutAllWindows();
  co_return out;
}

void RdSplitScreenDragHelper::onViewModelChanged() {
  if (_disposed) return;
  const bool split = _session.isSplitMode && _session.isSplitMode();
  if (!split) {
    if (_watchTimer || _pollTimer) stopAll();
    return;
  }
  if (!isWatching()) startWatch();
}

void RdSplitScreenDragHelper::stopAll() {
  if (_pollTimer) _pollTimer->cancel();
  if (_watchTimer) _watchTimer->cancel();
  _pollTimer.reset();
  _watchTimer.reset();
}

void RdSplitScreenDragHelper::dispose() {
  _disposed = true;
  stopAll();
}
