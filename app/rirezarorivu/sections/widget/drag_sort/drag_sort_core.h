#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <any>
#include <functional>

class QMimeData;

// The machinery of drag-to-reorder, for any item type: the drag handle that starts one drag at a
// time and draws the drag image, and the drop target that draws the insertion line. The typed
// manager (drag_sort_manager.h) fills in what depends on the items.
namespace vn::widget {

// The item of the drag that runs now, if any. One drag runs at a time in the engine.
class DragSortDrag final {
 public:
  static bool isRunning();
  static const std::any& payload();
  // Whether `mime` is this engine's running drag.
  static bool carries(const QMimeData* mime);

 private:
  friend class DragSortSource;
  static void begin(std::any payload);
  static void end();
};

// The drag handle around a row: a press and a move past the platform's drag distance start the
// drag of its item, unless a drag runs already. The row stays where it is while dragging. The
// drag image is a box 200 wide with 8 of padding in `color`, corner radius 6, holding the
// feedback text on one line, cut with an ellipsis; its top-left corner follows the pointer.
class DragSortSource final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    std::any payload;
    QColor color;
    // The text of the drag image.
    std::function<QString()> feedback;
    std::function<void()> onDragStarted;
    // After the drop, or the cancel.
    std::function<void()> onDragEnded;
  };

  static constexpr int kImageWidth = 200;
  static constexpr int kImagePadding = 8;
  static constexpr double kImageRadius = 6;
  static constexpr double kImageFontSize = 14;

  DragSortSource(QWidget* content, Hooks hooks, QWidget* parent = nullptr);
  ~DragSortSource() override;

  QWidget* content() const { return _content; }
  // The drag image for the current feedback text.
  QPixmap dragImage() const;
  // Starts the drag now (what a press and a move do); returns when it has ended.
  void startDrag();

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* _content;
  Hooks _hooks;
  std::optional<QPoint> _pressAt;

  Q_DISABLE_COPY_MOVE(DragSortSource)
};

// The drop target around a row: it takes a dragged item that is not none and not its own, and
// while one hovers it draws a 1-px line in 0xFF3773F5 across its width on top of the row, at its
// bottom edge when the hovering item stands before its own in the list (dragged down), at its top
// edge otherwise. A drop hands the item over once the drag has ended.
class DragSortTarget final : public QWidget {
  Q_OBJECT

 public:
  enum class Line { none, top, bottom };

  struct Hooks {
    // Whether the running drag's item may drop here.
    std::function<bool(const std::any& payload)> accepts;
    // Whether the item stands before this row's in the list.
    std::function<bool(const std::any& payload)> isBefore;
    std::function<void(const std::any& payload)> onDrop;
  };

  static constexpr QRgb kLineColor = 0xFF3773F5;

  DragSortTarget(QWidget* child, Hooks hooks, QWidget* parent = nullptr);
  ~DragSortTarget() override;

  Line line() const { return _line; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class LineLayer;

  bool hover(const QMimeData* mime);
  void setLine(Line line);

  QWidget* _child;
  Hooks _hooks;
  Line _line = Line::none;
  QWidget* _lineLayer = nullptr;

  Q_DISABLE_COPY_MOVE(DragSortTarget)
};

}  // namespace vn::widget
