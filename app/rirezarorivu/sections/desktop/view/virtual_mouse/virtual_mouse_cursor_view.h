#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "virtual_mouse_cursor_delegates.h"

class QPainter;
class VirtualMouseCursorWheelView;

namespace vn::toolkit {
class Timer;
}

// Which part of the unfolded mouse the finger went down on.
enum class VirtualMouseCursorTouchState { none, left, right, center, bottom };

// The unfolded mouse, 160 x 160 around its centre: a centre pad, the left and right buttons as
// arcs, the wheel button above and the middle button below. `progress` grows the pad and the side
// buttons in the first half of the unfold and the top and bottom buttons in the second.
class _CursorViewPainter {
 public:
  static constexpr double kSide = 160.0;

  VirtualMouseCursorAnimationState animationState = VirtualMouseCursorAnimationState::awake;
  VirtualMouseCursorTouchState touchState = VirtualMouseCursorTouchState::none;
  double progress = 1;
  bool wheelMode = false;
  double buttonDistance = 61;
  int bottomGlyph = 59320;  // 0xE7B8, the middle button

  void paint(QPainter& painter) const;
};

// The virtual mouse: asleep a 50 px icon to drag and tap; tapped, it unfolds in 200 ms into a
// 160 px mouse whose parts press the remote buttons, whose drags move the remote pointer and whose
// top button turns it into a scroll wheel; 10 s after the last use it folds back. It sends nothing
// itself: every action goes to its two delegates, buttons and wheel at the point zero.
//
// The owner keeps where it is (`setPosition`) and shows it in a square box that may be smaller
// than its own size: the view paints scaled into the box and reads touches in its own, unscaled
// coordinates. The pointer arrow and the fold button stand out of the box, so the widget is the
// box grown by a margin on each side.
class VirtualMouseCursorView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kSleepSide = 50.0;
  static constexpr double kAwakeSide = 160.0;
  // Room around the box, in the view's own units, for the arrow and the fold button.
  static constexpr double kMargin = 8.0;
  static constexpr qint64 kFoldMs = 200;
  static constexpr qint64 kFoldTickMs = 33;
  static constexpr qint64 kAutoSleepMs = 10000;

  VirtualMouseCursorView(VirtualMouseCursorControlDelegate* controlDelegate,
                         VirtualMouseCursorDisplayDelegate* displayDelegate, QWidget* parent = nullptr);
  ~VirtualMouseCursorView() override;

  void setDelegates(VirtualMouseCursorControlDelegate* controlDelegate,
                    VirtualMouseCursorDisplayDelegate* displayDelegate);
  // The owner's new place for the view; a drag under way is re-based on a real move.
  void setPosition(QPointF position);
  QPointF position() const { return _position; }
  // Shows the view in the square of `side` at `topLeft` of the parent.
  void placeInBox(QPointF topLeft, double side);

  std::function<void(QPointF)> onIconPositionDelta;
  std::function<void()> onSnapToEdge;
  std::function<void()> onAnimateToIconPosition;

  VirtualMouseCursorAnimationState animationState() const { return _animationState; }
  VirtualMouseCursorTouchState touchState() const { return _touchState; }
  double animationProgress() const { return _animationProgress; }
  bool isWheelMode() const { return _isWheelMode; }
  bool isBottomCirclePressedOnce() const { return _isBottomCirclePressedOnce; }
  bool isAutoSleepScheduled() const { return _isAutoSleepScheduled; }
  QPointF wheelStartOffset() const { return _wheelStartOffset; }
  QPointF wheelTouchOffset() const { return _wheelTouchOffset; }
  // The scroll wheel of the wheel mode; none otherwise.
  VirtualMouseCursorWheelView* wheel() const;

  // 50 asleep, 160 otherwise.
  double ownSide() const;
  QPointF _midButtonCenterPoint() const;
  // Box side over own side: how much smaller the view is shown.
  double displayFactor() const;
  // A point of the widget in the view's own coordinates, and back.
  QPointF toView(QPointF widgetPoint) const;
  QPointF toWidget(QPointF viewPoint) const;
  // The fold button's square in the view's own coordinates; shown while awake or between.
  static QRectF foldButtonRect();
  bool isFoldButtonShown() const;

  void _animationBecomeNextState();
  void _atOnceBecomeSleep();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void _setAnimationState(VirtualMouseCursorAnimationState state);
  void _startAnimation();
  void _stopAnimation();
  void _animationTimerAction();
  void _startAutoBecomeSleep();
  void _stopAutoBecomeSleep();
  void _safeSetState(const std::function<void()>& change);
  void _timerInvalidate();

  void _onAwakePanDown(QPointF point);
  void _onAwakePanStart(QPointF point);
  void _onAwakePanUpdate(QPointF point, QPointF delta);
  void _onAwakePanEnd(std::optional<QPointF> velocity);
  void _setTopButtonClickedFlag();
  void _onBottomCirclePressedOnceTurnedFalseIfNeeded(bool needCheckSend = false);
  void _onFoldButtonTapped();

  void _pressed(QMouseEvent* event, bool secondTap);
  void _endGesture(bool cancelled, std::optional<QPointF> velocity);
  void _layoutWheel();
  void _paintFolded(QPainter& painter) const;
  void _relayout();

  VirtualMouseCursorControlDelegate* _controlDelegate;
  VirtualMouseCursorDisplayDelegate* _displayDelegate;
  QPointF _position;
  QPointF _boxTopLeft;
  double _boxSide = kSleepSide;

  VirtualMouseCursorAnimationState _animationState = VirtualMouseCursorAnimationState::sleep;
  VirtualMouseCursorTouchState _touchState = VirtualMouseCursorTouchState::none;
  double _animationProgress = 0;
  bool _isWheelMode = false;
  bool _isBottomCirclePressedOnce = false;
  bool _isAutoSleepScheduled = false;
  QPointF _wheelStartOffset;
  QPointF _wheelTouchOffset;
  std::unique_ptr<vn::toolkit::Timer> _animationTimer;
  std::optional<qint64> _animationStartTime;
  std::unique_ptr<vn::toolkit::Timer> _autoSleepTimer;
  std::unique_ptr<vn::toolkit::Timer> _doubleTapFoldTimer;
  std::optional<QPointF> _panStartPosition;
  std::optional<QPointF> _dragOrigin;
  QPointF _dragAccumulated;
  QPointer<VirtualMouseCursorWheelView> _wheel;

  // The gesture under way, read from the mouse (or the touch Qt turns into one). Deltas come from
  // screen positions, since the view itself moves while it is dragged.
  bool _gestureActive = false;
  bool _pressedOnFoldButton = false;
  bool _dragging = false;
  QPointF _pressAt;        // widget coordinates
  QPointF _lastGlobal;     // screen coordinates
  QPointF _velocity;       // view units a second, of the last step
  qint64 _lastMoveMs = 0;

  Q_DISABLE_COPY_MOVE(VirtualMouseCursorView)
};
