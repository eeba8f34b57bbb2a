/*
 * Draws a floating mouse and turns touches on it into button, wheel, move and icon-drag calls. A
 * press is mapped from widget pixels to the view's own units and, when awake, hit-tested at once;
 * moves past the drag threshold feed the pan steps, and a release or a lost grab ends through one
 * shared path that lets go of the pressed button. Four states run in a ring: a ticking timer
 * drives the two moving ones, and a delayed one folds an idle mouse. Layout follows the state,
 * because the own side is 50 or 160 and the scale into the owner's box depends on it.
 */
#include "virtual_mouse_cursor_view.h"

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

#include "asset_paths.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "time_source.h"
#include "virtual_mouse_cursor_wheel_view.h"

using namespace Qt::Literals::StringLiterals;
using State = VirtualMouseCursorAnimationState;
using Touch = VirtualMouseCursorTouchState;

namespace {

const QColor kPartFill(235, 235, 235, 190);
const QColor kPartOutline(0, 0, 0, 70);
const QColor kHighlight(229, 57, 53, 150);
constexpr double kOutlineWidth = 4.0;
constexpr double kArrowSize = 24.0;
constexpr double kFoldButtonSize = 20.0;
// The second tap of a double tap folds only near the centre.
constexpr double kDoubleTapFoldRadius = 32.0;
constexpr qint64 kDoubleTapFoldDelayMs = 100;

// The pen is centred on the shape's edge, so a part reaches 2 beyond its nominal radius: the full
// pad of 32 is drawn out to 34.
void fillPart(QPainter& painter, const QPainterPath& shape) {
  painter.setPen(QPen(kPartOutline, kOutlineWidth));
  painter.setBrush(kPartFill);
  painter.drawPath(shape);
}

void fillHighlight(QPainter& painter, const QPainterPath& shape) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kHighlight);
  painter.drawPath(shape);
}

// A radius of zero gives an empty path, which draws nothing, so callers need no test for parts
// that have not begun to grow.
QPainterPath circle(QPointF centre, double radius) {
  QPainterPath path;
  if (radius > 0) path.addEllipse(centre, radius, radius);
  return path;
}

// A ring sector of `spanDegrees` around `centre`, centred on `midDegrees` (Qt's angles: 0 at three
// o'clock, counter-clockwise), with round ends as wide as the ring.
QPainterPath sideButton(QPointF centre, double radius, double halfWidth, double midDegrees, double spanDegrees) {
  if (radius <= 0 || halfWidth <= 0) return {};
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QPainterPath arc;
  // arcTo would join the current point to the arc with a straight line, so the path first moves to
  // the arc's start.
  arc.arcMoveTo(box, midDegrees - spanDegrees / 2);
  arc.arcTo(box, midDegrees - spanDegrees / 2, spanDegrees);
  // Stroking the bare arc makes the sector: radius 61 and half width 15 cover 46 to 76 from the
  // centre, clear of the pad. simplified() merges overlapping pieces, so the outline pen draws no
  // seams inside.
  QPainterPathStroker stroker;
  stroker.setWidth(2 * halfWidth);
  stroker.setCapStyle(Qt::RoundCap);
  return stroker.createStroke(arc).simplified();
}

}  // namespace

// Works in the view's own units; paintEvent has already scaled and moved the painter.
void _CursorViewPainter::paint(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Splits progress into two phases: at 0.25, a is 0.5 and b is 0; at 0.75, a is 1 and b is 0.5.
  const double a = std::clamp(2 * progress, 0.0, 1.0);
  const double b = std::clamp(2 * progress - 1, 0.0, 1.0);
  const QPointF c(kSide / 2, kSide / 2);

  // The pad starts at radius 16, the size of the folded picture, and ends at 32. Its highlight
  // ends at 28, leaving a rim.
  fillPart(painter, circle(c, 16 + 16 * a));
  if (touchState == Touch::center) fillHighlight(painter, circle(c, 28 * a));

  const double sideRadius = buttonDistance * a;
  fillPart(painter, sideButton(c, sideRadius, 15 * a, 180, 70));
  if (touchState == Touch::left) fillHighlight(painter, sideButton(c, sideRadius, 11 * a, 180, 70));
  fillPart(painter, sideButton(c, sideRadius, 15 * a, 0, 70));
  if (touchState == Touch::right) fillHighlight(painter, sideButton(c, sideRadius, 11 * a, 0, 70));

  const QPointF bottom(c.x(), c.y() + buttonDistance * b);
  fillPart(painter, circle(bottom, 15 * b));
  if (touchState == Touch::bottom) fillHighlight(painter, circle(bottom, 11 * b));
  if (b > 0) {
    const double glyph = 15 * b * 1.05;
    const QRectF square(bottom.x() - glyph / 2, bottom.y() - glyph / 2, glyph, glyph);
    PexaIconFonts::paint(painter, square, PexaIconData(bottomGlyph),
                         touchState == Touch::bottom ? QColor(Qt::white) : QColor(0x44, 0x44, 0x44));
  }

  const QPointF top(c.x(), c.y() - buttonDistance * b);
  fillPart(painter, circle(top, 15 * b));
  // The touch state has no value for the top button, so its highlight follows the wheel mode
  // instead.
  if (wheelMode) fillHighlight(painter, circle(top, 11 * b));
  painter.restore();
}

VirtualMouseCursorView::VirtualMouseCursorView(VirtualMouseCursorControlDelegate* controlDelegate,
                                               VirtualMouseCursorDisplayDelegate* displayDelegate, QWidget* parent)
    : QWidget(parent), _controlDelegate(controlDelegate), _displayDelegate(displayDelegate) {
  setObjectName(u"virtualMouseCursorView"_s);
  setAttribute(Qt::WA_TranslucentBackground);
  // Gives the widget a valid geometry before the owner places it: box side 50 at zero plus the
  // margins is a 66 px square at (-8, -8).
  _relayout();
}

// The timer callbacks capture `this`, so they are stopped before the members go.
VirtualMouseCursorView::~VirtualMouseCursorView() { _timerInvalidate(); }

// The delegates are not owned and may be null: calls to them are skipped then.
void VirtualMouseCursorView::setDelegates(VirtualMouseCursorControlDelegate* controlDelegate,
                                          VirtualMouseCursorDisplayDelegate* displayDelegate) {
  _controlDelegate = controlDelegate;
  _displayDelegate = displayDelegate;
}

// The 0.01 tolerance lets the owner hand back the current position without resetting the drag sum.
// A larger change becomes the new origin with a zero sum, so travel made before it is not added
// twice.
void VirtualMouseCursorView::setPosition(QPointF position) {
  // The owner moved the view during a drag (a release nudge, say): the drag goes on from there.
  if (_dragOrigin && _animationState == State::awake &&
      (std::abs(position.x() - _position.x()) > 0.01 || std::abs(position.y() - _position.y()) > 0.01)) {
    _dragOrigin = position;
    _dragAccumulated = QPointF();
  }
  _position = position;
}

void VirtualMouseCursorView::placeInBox(QPointF topLeft, double side) {
  _boxTopLeft = topLeft;
  // A side of at least 1 keeps the display factor above zero, which toView divides by.
  _boxSide = std::max(1.0, side);
  _relayout();
}

VirtualMouseCursorWheelView* VirtualMouseCursorView::wheel() const { return _wheel.data(); }

double VirtualMouseCursorView::ownSide() const {
  return _animationState == State::sleep ? kSleepSide : kAwakeSide;
}

// Depends on the state: (80, 80) unfolded, (25, 25) asleep.
QPointF VirtualMouseCursorView::_midButtonCenterPoint() const { return {ownSide() / 2, ownSide() / 2}; }

double VirtualMouseCursorView::displayFactor() const { return _boxSide / ownSide(); }

// With an 80 px box around the unfolded mouse the factor is 0.5, so widget point 48 becomes 48 /
// 0.5 - 8 = 88. toWidget undoes it: (88 + 8) * 0.5 = 48.
QPointF VirtualMouseCursorView::toView(QPointF widgetPoint) const {
  return widgetPoint / displayFactor() - QPointF(kMargin, kMargin);
}

QPointF VirtualMouseCursorView::toWidget(QPointF viewPoint) const {
  return (viewPoint + QPointF(kMargin, kMargin)) * displayFactor();
}

// Spans x 142 to 162 and y -2 to 18, so it stands 2 out of the box at the top right and relies on
// the margin to be visible and touchable.
QRectF VirtualMouseCursorView::foldButtonRect() {
  return {kAwakeSide + 2 - kFoldButtonSize, -2, kFoldButtonSize, kFoldButtonSize};
}

bool VirtualMouseCursorView::isFoldButtonShown() const {
  return _animationState != State::sleep && !_isWheelMode;
}

// Must run when the box or the state changes, since both enter the factor. An 80 px box around the
// unfolded mouse gets a margin of 4 and a widget 88 px wide; the same box asleep gets 12.8.
void VirtualMouseCursorView::_relayout() {
  const double f = displayFactor();
  const double margin = kMargin * f;
  const QRectF area(_boxTopLeft.x() - margin, _boxTopLeft.y() - margin, _boxSide + 2 * margin, _boxSide + 2 * margin);
  setGeometry(area.toAlignedRect());
  _layoutWheel();
  update();
}

// ---- states and timers ----

void VirtualMouseCursorView::_animationBecomeNextState() {
  // Moves one step along the ring sleep, willAwake, awake, willSleep. Arriving at awake arms the
  // idle timer; the two moving states start the tick that later calls back here.
  switch (_animationState) {
    case State::sleep:
      _stopAnimation();
      _setAnimationState(State::willAwake);
      _startAnimation();
      break;
    case State::willAwake:
      _stopAnimation();
      _setAnimationState(State::awake);
      _startAutoBecomeSleep();
      break;
    case State::awake:
      _setAnimationState(State::willSleep);
      _startAnimation();
      break;
    case State::willSleep:
      _stopAnimation();
      _setAnimationState(State::sleep);
      break;
  }
}

// Entering the current state again does nothing, so the display delegate hears of real changes
// only. Resting states pin progress to exactly 0 or 1, and the relayout comes last because the own
// side and the wheel depend on the new state.
void VirtualMouseCursorView::_setAnimationState(State state) {
  if (state == _animationState) return;
  _animationState = state;
  if (state == State::sleep) {
    _animationProgress = 0;
    // A middle button left latched is let go with a click when the mouse folds.
    _onBottomCirclePressedOnceTurnedFalseIfNeeded(true);
  } else if (state == State::awake) {
    _animationProgress = 1;
  }
  if (_displayDelegate) _displayDelegate->cursorViewAnimationStateChanged(state);
  _relayout();
}

// The state must be set first: in a resting state this returns without starting a tick.
void VirtualMouseCursorView::_startAnimation() {
  if (_animationState != State::willAwake && _animationState != State::willSleep) return;
  _animationStartTime = vn::toolkit::monotonicMs();
  _animationTimer.reset();
  _animationTimer = vn::toolkit::periodic(kFoldTickMs, [this] { _animationTimerAction(); });
}

void VirtualMouseCursorView::_stopAnimation() {
  _animationTimer.reset();
  _animationStartTime.reset();
}

// Progress comes from elapsed time, not from counted ticks, so late ticks do not slow the fold.
// After 50 ms, t is 0.25: progress is 0.25 unfolding and 0.75 folding. Past 200 ms the clamp gives
// the end value, which moves the state on.
void VirtualMouseCursorView::_animationTimerAction() {
  if (!_animationStartTime) return;
  const qint64 elapsed = vn::toolkit::monotonicMs() - *_animationStartTime;
  const double t = double(elapsed) / 1000 / (double(kFoldMs) / 1000);
  double progress = _animationProgress;
  if (_animationState == State::willAwake) {
    progress = t;
  } else if (_animationState == State::willSleep) {
    progress = 1 - t;
  }
  progress = std::clamp(progress, 0.0, 1.0);
  _safeSetState([this, progress] { _animationProgress = progress; });
  if (progress <= 0 || progress >= 1) _animationBecomeNextState();
}

// The mark makes repeated calls harmless: a countdown under way is not restarted. To restart it,
// _stopAutoBecomeSleep has to clear the mark first, as a press does.
void VirtualMouseCursorView::_startAutoBecomeSleep() {
  if (_animationState != State::awake || _isAutoSleepScheduled) return;
  _isAutoSleepScheduled = true;
  _autoSleepTimer.reset();
  _autoSleepTimer = vn::toolkit::singleShot(kAutoSleepMs, [this] {
    // The mark stays: after this fold, an unfold waits for the user's touch to time out again.
    if (_animationState == State::awake) _animationBecomeNextState();
  });
}

void VirtualMouseCursorView::_stopAutoBecomeSleep() {
  if (!_isAutoSleepScheduled) return;
  _isAutoSleepScheduled = false;
  _autoSleepTimer.reset();
}

// Takes one step along the ring rather than jumping to sleep, so from awake it starts the 200 ms
// fold. Clearing the mark first lets the next unfold arm a new countdown, unlike a fold by the
// timer itself.
void VirtualMouseCursorView::_atOnceBecomeSleep() {
  if (_animationState == State::awake && _isAutoSleepScheduled) _stopAutoBecomeSleep();
  _animationBecomeNextState();
}

void VirtualMouseCursorView::_safeSetState(const std::function<void()>& change) {
  // Widgets repaint on the next pass of the loop anyway; the change itself applies at once.
  change();
  _layoutWheel();
  update();
}

void VirtualMouseCursorView::_timerInvalidate() {
  _animationTimer.reset();
  _autoSleepTimer.reset();
  _doubleTapFoldTimer.reset();
  _animationStartTime.reset();
}

// ---- the awake mouse ----

void VirtualMouseCursorView::_onAwakePanDown(QPointF point) {
  // The areas are tested in order and are wider than what is drawn: the pad takes 41 for a drawn
  // 32, so it wins where it meets the top button's area. The distance 61 and the centre 80 repeat
  // the painter's layout and must change with it.
  const QPointF c = _midButtonCenterPoint();
  const auto distance = [&point](QPointF to) { return std::hypot(point.x() - to.x(), point.y() - to.y()); };
  if (distance(c) <= 41) {
    // The pad presses nothing: a drag from here only moves the pointer.
    _touchState = Touch::center;
    update();
    return;
  }
  if (distance(QPointF(c.x(), c.y() - 61)) <= 24) {
    _setTopButtonClickedFlag();
    // The start and touch offsets begin equal, so the wheel opens with no travel between them. A
    // press at y 19 gives (0, -61) for both.
    const double dy = point.y() - 80;
    _wheelStartOffset = _wheelTouchOffset = QPointF(0, dy == 0 ? -10 : dy);
    _layoutWheel();
    if (_controlDelegate) _controlDelegate->cursorWheelButtonWillRoll(QPointF());
    return;
  }
  if (distance(QPointF(c.x(), c.y() + 61)) <= 19) {
    _safeSetState([this] {
      _touchState = Touch::bottom;
      // Each press flips the latch, while down and up still go out with every press and release.
      // The latch changes the arrow's glyph and decides whether folding sends a closing click.
      _isBottomCirclePressedOnce = !_isBottomCirclePressedOnce;
    });
    if (_controlDelegate) _controlDelegate->cursorMidBtnDown(QPointF());
    return;
  }
  // A side button drops the latch silently, without a middle click; the pad and the wheel button
  // leave it as it is.
  _onBottomCirclePressedOnceTurnedFalseIfNeeded();
  // Whatever is left is split at the middle, corners included, and x 80 itself counts as right.
  if (point.x() >= 80) {
    _touchState = Touch::right;
    update();
    if (_controlDelegate) _controlDelegate->cursorRightButtonDown(QPointF());
  } else {
    _touchState = Touch::left;
    update();
    if (_controlDelegate) _controlDelegate->cursorLeftButtonDown(QPointF());
  }
}

void VirtualMouseCursorView::_setTopButtonClickedFlag() {
  if (_isWheelMode) return;
  _isWheelMode = true;
  update();
}

// Clears the latch before calling out. With `needCheckSend` it also sends a full middle click,
// down then up, as happens on reaching sleep.
void VirtualMouseCursorView::_onBottomCirclePressedOnceTurnedFalseIfNeeded(bool needCheckSend) {
  if (!_isBottomCirclePressedOnce) return;
  _isBottomCirclePressedOnce = false;
  if (needCheckSend && _controlDelegate) {
    _controlDelegate->cursorMidBtnDown(QPointF());
    _controlDelegate->cursorMidBtnUp(QPointF());
  }
}

// Runs once the drag threshold is passed, not at the press. A plain tap therefore has no start
// position and sends no moves.
void VirtualMouseCursorView::_onAwakePanStart(QPointF point) {
  _panStartPosition = point;
  _dragOrigin = _position;
  _dragAccumulated = QPointF();
}

void VirtualMouseCursorView::_onAwakePanUpdate(QPointF point, QPointF delta) {
  // In wheel mode the finger's offset from the centre turns the wheel, and the pointer stays put.
  if (_isWheelMode) {
    _safeSetState([this, point] { _wheelTouchOffset = point - _midButtonCenterPoint(); });
    return;
  }
  if (!_panStartPosition || !_controlDelegate) return;
  if (!_dragOrigin) {
    _dragOrigin = _position;
    _dragAccumulated = QPointF();
  }
  // The sum keeps the unclamped travel. With origin x 100, a sum of 60 and a limit of 150, a step
  // of -5 gives 155 and still yields 150: the finger must undo its overshoot before the pointer
  // leaves the edge, unless setPosition re-bases the drag.
  _dragAccumulated += delta;
  // The step is judged from the clamped place before it, so a step made while already at the edge
  // counts as running into it.
  const QPointF previous = _controlDelegate->cursorLimitInDesktop(*_dragOrigin + _dragAccumulated - delta);
  const QPointF next = _controlDelegate->cursorLimitInDesktop(*_dragOrigin + _dragAccumulated);
  const std::optional<VirtualMouseDragBounds> bounds =
      _controlDelegate->virtualMouseDragBounds(QSizeF(kAwakeSide, kAwakeSide));
  // The host is asked to pan only while the step runs into its bounds (or when it set none).
  const bool forward = !bounds || !computeVirtualMouseDragExcess(previous, delta, *bounds).isNull();
  _controlDelegate->cursorMovedToPoint(next, delta, forward, previous);
}

// Also runs for taps and for gestures taken away, so a button sent down gets its up. The touch
// state must be read before it is reset below; in wheel mode it is none, so no up is sent.
void VirtualMouseCursorView::_onAwakePanEnd(std::optional<QPointF> velocity) {
  if (_controlDelegate) {
    switch (_touchState) {
      case Touch::left:
        _controlDelegate->cursorLeftButtonUp(QPointF());
        break;
      case Touch::right:
        _controlDelegate->cursorRightButtonUp(QPointF());
        break;
      case Touch::bottom:
        _controlDelegate->cursorMidBtnUp(QPointF());
        break;
      case Touch::center:
      case Touch::none:
        break;
    }
    if (!_isWheelMode) _controlDelegate->onVirtualMouseAwakeDragEnded(_position, velocity);
  }
  _dragOrigin.reset();
  _dragAccumulated = QPointF();
  // Leaving wheel mode inside this change also deletes the wheel, since _safeSetState lays it out
  // again.
  _safeSetState([this] {
    _touchState = Touch::none;
    _panStartPosition.reset();
    _isWheelMode = false;
    _wheelStartOffset = _wheelTouchOffset = QPointF(0, -80);
  });
  // The press stopped the idle countdown; this starts a full one again.
  _startAutoBecomeSleep();
}

// The fold begins first, and the owner's callback waits for the next pass of the loop, after the
// release handler has returned. With `this` as context, the call is dropped if the view is
// destroyed before then.
void VirtualMouseCursorView::_onFoldButtonTapped() {
  _atOnceBecomeSleep();
  QTimer::singleShot(0, this, [this] {
    if (onAnimateToIconPosition) onAnimateToIconPosition();
  });
}

// Brings the wheel in line with the state and may be called at any time: it creates the wheel when
// first needed, moves it on later calls and deletes it when wheel mode or awake ends. The QPointer
// turns null by itself on deletion.
void VirtualMouseCursorView::_layoutWheel() {
  const bool shown = _animationState == State::awake && _isWheelMode;
  if (!shown) {
    delete _wheel;
    return;
  }
  if (!_wheel) {
    _wheel = new VirtualMouseCursorWheelView(this);
    _wheel->setObjectName(u"virtualMouseCursorWheel"_s);
    // The wheel covers the mouse, so touches must pass through it to this view, which feeds it the
    // offsets.
    _wheel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _wheel->setOnRoll([this](int steps) {
      if (_controlDelegate) _controlDelegate->cursorWheelButtonDidRoll(QPointF(), steps);
    });
    _wheel->show();
  }
  const QPointF origin = toWidget(QPointF(0, 0));
  const double side = kAwakeSide * displayFactor();
  _wheel->setGeometry(QRectF(origin, QSizeF(side, side)).toAlignedRect());
  _wheel->setOffsets(_wheelStartOffset, _wheelTouchOffset);
}

// ---- gestures ----

void VirtualMouseCursorView::_pressed(QMouseEvent* event, bool secondTap) {
  // Clears what the last gesture left, so a press ignored below cannot continue an old drag.
  _gestureActive = false;
  _pressedOnFoldButton = false;
  _dragging = false;
  _pressAt = event->position();
  _lastGlobal = event->globalPosition();
  _velocity = QPointF();
  _lastMoveMs = vn::toolkit::monotonicMs();
  const QPointF point = toView(event->position());
  // Tested before the state, so the button also answers while the mouse folds or unfolds. Such a
  // press starts no gesture and sends no button.
  if (isFoldButtonShown() && foldButtonRect().contains(point)) {
    _pressedOnFoldButton = true;
    return;
  }
  // A press during the animation leaves the gesture inactive, so its moves and release do nothing.
  if (_animationState == State::willAwake || _animationState == State::willSleep) return;
  _gestureActive = true;
  // Asleep, nothing is sent yet: the release decides between a tap that unfolds and a drag that
  // moves the icon.
  if (_animationState != State::awake) return;
  _onAwakePanDown(point);
  // No idle fold may start while the finger is down; the end of the gesture arms it again.
  _stopAutoBecomeSleep();
  if (secondTap) {
    const QPointF c = _midButtonCenterPoint();
    if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= kDoubleTapFoldRadius) {
      _doubleTapFoldTimer = vn::toolkit::singleShot(kDoubleTapFoldDelayMs, [this] { _atOnceBecomeSleep(); });
    }
  }
}

void VirtualMouseCursorView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  _pressed(event, false);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent. It has to
// press the parts as well, or quick repeated clicks would lose every other one.
void VirtualMouseCursorView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  _pressed(event, true);
}

void VirtualMouseCursorView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!_gestureActive) return;
  if (!_dragging) {
    // Returns without updating _lastGlobal, so the first step carries the whole travel since the
    // press. With a threshold of 10, moves of 4, 4 and 4 give one step of 12.
    if ((event->position() - _pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    _dragging = true;
    if (_animationState == State::awake) _onAwakePanStart(toView(_pressAt));
  }
  // The view moves under the finger, so the step is measured on the screen.
  const QPointF delta = (event->globalPosition() - _lastGlobal) / displayFactor();
  _lastGlobal = event->globalPosition();
  const qint64 now = vn::toolkit::monotonicMs();
  // 4 units in 8 ms make 500 a second. Two moves within the same millisecond keep the earlier
  // velocity, which avoids dividing by zero.
  if (now > _lastMoveMs) _velocity = delta * 1000.0 / double(now - _lastMoveMs);
  _lastMoveMs = now;
  if (_animationState == State::sleep) {
    if (onIconPositionDelta) onIconPositionDelta(delta);
  } else if (_animationState == State::awake) {
    _onAwakePanUpdate(toView(event->position()), delta);
  }
}

void VirtualMouseCursorView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  if (_pressedOnFoldButton) {
    _pressedOnFoldButton = false;
    // The finger must still be on the button at release; sliding off cancels the tap.
    if (!_dragging && isFoldButtonShown() && foldButtonRect().contains(toView(event->position()))) {
      _onFoldButtonTapped();
    }
    return;
  }
  // A tap passes no velocity, which tells it apart from a drag that ended at rest.
  _endGesture(false, _dragging ? std::optional<QPointF>(_velocity) : std::nullopt);
}

bool VirtualMouseCursorView::event(QEvent* event) {
  // A gesture the system takes away ends without details.
  if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::TouchCancel) {
    _pressedOnFoldButton = false;
    // After an ordinary release the gesture is already inactive, so a later ungrab ends nothing
    // twice.
    if (_gestureActive) _endGesture(true, std::nullopt);
  }
  return QWidget::event(event);
}

void VirtualMouseCursorView::_endGesture(bool cancelled, std::optional<QPointF> velocity) {
  if (!_gestureActive) return;
  // Cleared before the callbacks, so an event that arrives while they run finds no gesture to end.
  _gestureActive = false;
  const bool dragged = _dragging;
  _dragging = false;
  if (_animationState == State::sleep) {
    // A dragged icon snaps even when the gesture was taken away, so it is not left midway; a
    // cancelled tap does not unfold.
    if (dragged) {
      if (onSnapToEdge) onSnapToEdge();
    } else if (!cancelled) {
      _animationBecomeNextState();
    }
  } else if (_animationState == State::awake) {
    _onAwakePanEnd(velocity);
  }
}

// ---- drawing ----

void VirtualMouseCursorView::_paintFolded(QPainter& painter) const {
  const QPointF c(kSleepSide / 2, kSleepSide / 2);
  // A soft shadow 2 below, blurred over about 6.
  QRadialGradient shadow(c + QPointF(0, 2), 17 + 6);
  // The shadow stays dark out to about 14.7 of its 23 radius, hidden under the disc, then fades to
  // nothing at the rim.
  shadow.setColorAt(17.0 / 23.0 - 0.1, QColor(0, 0, 0, 70));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shadow);
  painter.drawEllipse(c + QPointF(0, 2), 23, 23);
  painter.setBrush(QColor(128, 128, 128, 120));
  painter.drawEllipse(c, 17, 17);
  // Loaded once, at the first folded paint, and shared by all views. If loading fails, the grey
  // disc and its shadow remain as the icon.
  static const QPixmap folded(vn::platform::assetPath(u"assets/images/virtual_mouse_folded.png"_s));
  if (folded.isNull()) return;
  painter.save();
  QPainterPath clip;
  clip.addEllipse(c, 16, 16);
  painter.setClipPath(clip);
  // Cover fit: the shorter side fills the 32 px circle.
  const QSizeF source = QSizeF(folded.size()) / folded.devicePixelRatio();
  // A 64 x 48 picture is scaled by 2/3 to about 42.7 x 32, and the round clip cuts the overhanging
  // sides.
  const double scale = 32.0 / std::min(source.width(), source.height());
  const QSizeF drawn = source * scale;
  painter.drawPixmap(QRectF(c - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), folded, QRectF(folded.rect()));
  painter.restore();
}

void VirtualMouseCursorView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double f = displayFactor();
  // Scaling before moving keeps the margin in view units, which matches toWidget, so drawing and
  // hit-testing agree.
  painter.scale(f, f);
  painter.translate(kMargin, kMargin);
  if (_animationState == State::sleep) {
    _paintFolded(painter);
    return;
  }
  _CursorViewPainter mouse;
  mouse.animationState = _animationState;
  mouse.touchState = _touchState;
  mouse.progress = _animationProgress;
  mouse.wheelMode = _isWheelMode;
  mouse.paint(painter);
  // The wheel view lies on top now, and the fold button takes no presses in this mode, so neither
  // it nor the arrow is drawn.
  if (_isWheelMode) return;
  // The arrow's tip is the hot spot, on the view's top-left corner.
  const PexaIconData arrow(_isBottomCirclePressedOnce ? 58884 : 59179, PexaIconData::pexaColorIconFamily());
  PexaIconFonts::paint(painter, QRectF(-5, -1, kArrowSize, kArrowSize), arrow, Qt::black);
  PexaIconFonts::paint(painter, foldButtonRect(), PexaIconData(58962), QColor(0x99, 0x99, 0x99));  // 0xE652
}
