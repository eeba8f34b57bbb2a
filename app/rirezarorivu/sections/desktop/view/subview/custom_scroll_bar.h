#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <utility>

#include <QtWidgets/QScrollBar>

// The remote view's own scroll bar: a 12-pixel strip with an 8-pixel rounded thumb 2 pixels from
// its edge, at least 20 long, that shows and moves the scroll position of `controller` (the
// content's scroll bar, kept hidden). Hidden thumb while there is nothing to scroll.
class CustomScrollBar final : public QWidget {
  Q_OBJECT

 public:
  struct Colors {
    QColor thumbColor;
    QColor thumbActiveColor;
    QColor borderActiveColor;
    QColor borderColor;
  };

  static constexpr int kThickness = 12;
  static constexpr int kThumbThickness = 8;
  static constexpr int kThumbInset = 2;
  static constexpr double kMinThumbLength = 20;
  static constexpr double kRadius = 4;

  CustomScrollBar(QScrollBar* controller, Qt::Orientation axis, Colors colors, QWidget* parent = nullptr);

  void setController(QScrollBar* controller);
  QScrollBar* controller() const { return _controller; }

  bool isThumbVisible() const { return _isThumbVisible; }
  double thumbLength() const { return _thumbLength; }
  double thumbOffset() const { return _thumbOffset; }
  double trackLength() const { return _trackLength; }
  bool isDragging() const { return _isDragging; }
  bool isHovered() const { return _isHovered; }
  // The thumb's rectangle in this widget.
  QRectF thumbRect() const;
  // Reads the controller again and places the thumb.
  void updateThumb();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  double along(const QPointF& point) const;
  void setHovered(bool hovered);

  QPointer<QScrollBar> _controller;
  QMetaObject::Connection _valueConnection;
  QMetaObject::Connection _rangeConnection;
  Qt::Orientation _axis;
  Colors _colors;
  bool _isThumbVisible = false;
  double _thumbLength = 0;
  double _thumbOffset = 0;
  double _trackLength = 0;
  bool _isDragging = false;
  bool _isHovered = false;
  double _dragStartPosition = 0;
  double _dragStartScrollOffset = 0;
};
