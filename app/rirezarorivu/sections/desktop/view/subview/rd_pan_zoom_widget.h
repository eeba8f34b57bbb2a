#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <functional>

// One pointer event as the remote view's listener sees it, in the listener's own coordinates.
struct RdPointerEvent {
  enum class Kind { mouse, touch, stylus, trackpad };
  Kind kind = Kind::mouse;
  int pointer = 0;
  QPointF position;
  // Toolkit bits: primary 1, secondary 2, middle 4, back 8, forward 16.
  int buttons = 0;
  qint64 timeMs = 0;
  // Scroll wheel: the scroll amount (positive towards the user / to the right); trackpad pan: the
  // fingers' movement.
  QPointF delta;
};

enum class GestureType { none, scaling, panning };

// The pointer rules of the remote view: single pointers and mouse buttons pass to the callbacks,
// two-finger gestures are told apart as pinch or pan and kept back; a second mouse button pressed
// during a drag reaches the remote as its own press. Free of widgets, so the rules can be driven
// event by event.
class RdPanZoomListener {
 public:
  using Callback = std::function<void(const RdPointerEvent& event)>;

  Callback onPointerDown;
  Callback onPointerUp;
  Callback onPointerMove;
  Callback onPointerHover;
  Callback onPointerSignal;
  Callback onPointerPanZoomUpdate;
  // Drop hovers that follow the previous one within 10 ms (KVM hosts).
  bool throttleHover = false;

  void pointerDown(const RdPointerEvent& event);
  void pointerMove(const RdPointerEvent& event);
  void pointerUp(const RdPointerEvent& event);
  void pointerCancel(const RdPointerEvent& event);
  void hover(const RdPointerEvent& event);
  void signal(const RdPointerEvent& event);
  void panZoomUpdate(const RdPointerEvent& event);

  double scale() const { return _scale; }
  GestureType gestureType() const { return _gestureType; }
  qsizetype pointerCount() const { return _pointers.size(); }

  static constexpr double kMinScale = 1.0;
  static constexpr double kMaxScale = 4.0;
  static constexpr double kPanThreshold = 10.0;
  static constexpr qint64 kHoverSpacingMs = 10;

 private:
  void startGesture();

  int _lastMouseButtons = 0;
  double _scale = 1.0;
  QHash<int, QPointF> _pointers;
  double _startDistance = 0;
  QPointF _startMidpoint;
  double _startScale = 0;
  GestureType _gestureType = GestureType::none;
  qint64 _lastHoverTime = 0;
  bool _hoverSeen = false;
};

// The input area around the remote picture: turns the window's mouse, touch and wheel events into
// the listener's events (positions in this widget's coordinates; the render box passed on is this
// widget's size) and reports the mouse entering and leaving. The picture below takes no mouse
// events of its own.
class RdPanZoomWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RdPanZoomWidget(QWidget* child, QWidget* parent = nullptr);

  RdPanZoomListener& listener() { return _listener; }
  std::function<void()> onEnter;
  std::function<void()> onExit;
  QWidget* child() const { return _child; }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // QObject
  bool event(QEvent* event) override;

 private:
  RdPointerEvent mouseEventOf(const QMouseEvent& event) const;

  QWidget* _child;
  RdPanZoomListener _listener;
};
