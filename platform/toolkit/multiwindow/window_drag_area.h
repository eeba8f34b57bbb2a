#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <optional>

namespace vn::toolkit {

// An area of a title bar that moves its top-level window: pressing and moving the left button on
// it drags the window (a system move where the window manager offers one). Nothing moves while the
// window forbids dragging or is in full screen.
class WindowDragArea : public QWidget {
  Q_OBJECT

 public:
  explicit WindowDragArea(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where the window and the pointer were when a drag that the area carries itself began.
  struct ManualDrag {
    QPoint windowOrigin;
    QPoint pointerOrigin;
  };
  std::optional<ManualDrag> _drag;

  Q_DISABLE_COPY_MOVE(WindowDragArea)
};

}  // namespace vn::toolkit
