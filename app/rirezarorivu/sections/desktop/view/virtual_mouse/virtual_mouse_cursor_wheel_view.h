#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <functional>

class QPainter;

// The drawing of the wheel: a 30 px ring around the centre-line radius and a 14 px knob on it at
// `angle` (radians, clockwise from twelve o'clock), centred in a square of `side`.
class _CursorWheelPainter {
 public:
  static constexpr double kRingHalfWidth = 15.0;
  static constexpr double kOutlineWidth = 4.0;
  static constexpr double kKnobRadius = 14.0;

  double radius = 0;
  double angle = 0;

  void paint(QPainter& painter, QSizeF size) const;
  bool shouldRepaint(const _CursorWheelPainter& old) const { return old.radius != radius || old.angle != angle; }
};

// A ring the finger turns around: every turn of 20 degrees or more since the last report goes
// to `onRoll` as -2 steps per degree (clockwise negative). The owner moves the offsets, both
// relative to the wheel's centre, and decides where the steps go.
class VirtualMouseCursorWheelView : public QWidget {
  Q_OBJECT

 public:
  using RollCallback = std::function<void(int)>;

  explicit VirtualMouseCursorWheelView(QWidget* parent = nullptr);

  // The owner's new values, taken in the owner's order: a new start begins a gesture first,
  // then a new touch position may report a roll.
  void setOffsets(QPointF startOffset, QPointF touchOffset);
  void setOnRoll(RollCallback onRoll) { _onRoll = std::move(onRoll); }

  QPointF startOffset() const { return _startOffset; }
  QPointF touchOffset() const { return _touchOffset; }
  double lastAngle() const { return _lastAngle; }
  // The ring's centre-line radius for the current size.
  double ringRadius() const;

  // The clockwise angle of `offset` from straight up, 0 up to 2π, y growing downwards.
  static double offsetToRadian(QPointF offset);
  static double radiansToDegrees(double radians);
  static double ringRadiusForSide(double side) { return side / 2 - _CursorWheelPainter::kRingHalfWidth - 4; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void _initLastAngle();
  void _onTouchOffsetChanged();

  QPointF _startOffset;
  QPointF _touchOffset;
  RollCallback _onRoll;
  double _lastAngle = 0;
};
