#pragma once

#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

// One step of a horizontal drag on the divider: how far the pointer moved since the last step.
struct StretchDragDetails {
  qreal deltaX = 0;
  QPointF globalPosition;
};

// The thin divider between a side panel and its content: a transparent strip 5 logical pixels
// wide with a 1-pixel line in the middle, blue while it is dragged or under the pointer. A drag
// starts once the pointer has moved a pixel sideways with the button held; a press released
// before that, Escape, or losing the pointer ends the drag as cancelled.
class StretchLayoutDividerLine final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(const StretchDragDetails&)> onDragStart;
    std::function<void(const StretchDragDetails&)> onDragUpdate;
    std::function<void(const StretchDragDetails&)> onDragEnd;
    std::function<void()> onDragCancel;
  };

  static constexpr int kStripWidth = 5;
  static constexpr int kPadding = 2;
  static constexpr QRgb kActiveLine = 0xFF3773F5;

  explicit StretchLayoutDividerLine(Options options, QWidget* parent = nullptr);

  // The screen's dragging flag, which colours the line as hovering does.
  void setDragging(bool dragging);
  bool hovered() const { return _hovered; }
  QColor lineColor() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void cancel();

  Options _options;
  bool _hovered = false;
  bool _dragging = false;
  bool _pressed = false;
  bool _started = false;
  QPointF _pressAt;
  QPointF _last;

  Q_DISABLE_COPY_MOVE(StretchLayoutDividerLine)
};
