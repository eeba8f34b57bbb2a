#pragma once

#include <QtCore/QMarginsF>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class RemoteDesktopVM;
class VirtualMouseCursorWheelView;

// The scale of every virtual mouse part on a small screen: 1 from a shortest side of 560 logical
// pixels, else shortestSide / 560 but never below 0.78.
double virtualMouseDisplayScaleForShortestSide(double shortestSide);

// The pointer-mode wheel: while the session's menu-wheel flag is set, a full-session layer that
// takes every touch, with a scroll wheel in its lower right corner whose turns roll the remote
// mouse wheel at the centre of the remote screen. A tap or drag beside the wheel hides it.
class VirtualMousePointerModeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VirtualMousePointerModeWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent = nullptr);
  ~VirtualMousePointerModeWidget() override;

  // Where the wheel sits, from the layer's right and bottom edges (left and top are 0).
  struct Placement {
    bool compact = false;
    double side = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
  };
  // The wheel's place on a screen of `screen` with the keyboard taking `keyboardOffset` at the
  // bottom and the status bar `topPadding` at the top.
  static Placement placementFor(QSizeF screen, double keyboardOffset, double topPadding = 0);

  double _keyboardBottomOffset() const;
  Placement placement() const { return placementFor(QSizeF(size()), _keyboardBottomOffset(), 0); }
  VirtualMouseCursorWheelView* wheel() const;
  // The wheel's square in the layer's coordinates; empty while hidden.
  QRectF wheelRect() const;
  QPointF startOffset() const { return _startOffset; }
  QPointF touchOffset() const { return _touchOffset; }

  void _hidePointerModeWheelOverlay();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void _rebuild();
  void _onPointerModeWheelRoll(int steps);
  void _resetPointerModeWheelTouchOffset();
  void _setOffsets(QPointF startOffset, QPointF touchOffset);

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  QPointer<VirtualMouseCursorWheelView> _wheel;
  double _wheelSide = 0;
  QPointF _startOffset{0, -80};
  QPointF _touchOffset{0, -80};
  // The gesture under way: where it began and whether it began on the wheel.
  std::optional<QPointF> _pressAt;
  bool _pressOnWheel = false;
  bool _dragging = false;
  int _keyboardListener = 0;
};
