#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include "window_management.h"

// The resize edges of a frameless window: a 5-pixel band along the window's edges and corners
// over the content, in the window manager's resize cursors, that starts the system's resize. A
// maximised window has none; restored, all edges and corners work again. It sets no size
// limits (the window's start-up does).
class WindowDragResizeWidget final : public QWidget, public vn::toolkit::WindowManagementListener {
  Q_OBJECT

 public:
  static constexpr int kBand = 5;

  // Takes `child` over; none: an empty box of size zero.
  explicit WindowDragResizeWidget(QWidget* child, QWidget* parent = nullptr);
  ~WindowDragResizeWidget() override;

  QWidget* child() const { return _child; }
  bool isWindowMaximized() const { return _maximized; }
  // The edges and corners that resize now (each corner as two edges).
  QList<Qt::Edges> enabledEdges() const;
  // The band under `position` (in this widget's coordinates); none off the band or while none is
  // enabled.
  Qt::Edges edgesAt(QPoint position) const;

  // QWidget
  QSize sizeHint() const override;

  // WindowManagementListener
  void onWindowMaximize() override;
  void onWindowUnmaximize() override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setMaximized(bool maximized);
  void placeBands();

  QWidget* _child;
  bool _maximized = false;
  QList<QWidget*> _bands;

  Q_DISABLE_COPY_MOVE(WindowDragResizeWidget)
};
