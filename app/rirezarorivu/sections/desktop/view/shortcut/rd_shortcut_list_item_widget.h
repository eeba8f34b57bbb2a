#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "rd_keyboard_shortcut_model.h"

class GlyphIcon;
class QLabel;
class QTimer;
class RdTappableItemWidget;
class RemoteDesktopVM;

// What a dragged shortcut carries: its id and its index in the whole list.
struct ShortcutDragData {
  static constexpr const char* kMimeType = "application/x-vornic-shortcut";
  QString id;
  qsizetype index = -1;
  QByteArray encode() const;
  static std::optional<ShortcutDragData> decode(const QByteArray& bytes);
};

// One cell of the shortcut grid: press to send, release to let go; in edit mode a delete badge
// over the top-left corner, and a long press of 100 ms drags it onto another cell (the list moves
// it there). The widget is 4 larger than the cell to the top and left, room for the badge.
class RdShortcutListItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    RdKeyboardShortcutModel shortcutModel;
    qsizetype index = 0;
    double itemWidth = 0;
    double itemHeight = 0;
    // The cell the grid gives it; the item size when empty.
    QSizeF cell;
    bool enabled = true;
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
  };
  static constexpr int kBadgeOverlap = 4;

  RdShortcutListItemWidget(std::shared_ptr<RemoteDesktopVM> session, Inputs inputs, QWidget* parent = nullptr);
  ~RdShortcutListItemWidget() override;
  Q_DISABLE_COPY_MOVE(RdShortcutListItemWidget)

  const Inputs& inputs() const { return _inputs; }
  RdTappableItemWidget* button() const { return _button; }
  QWidget* deleteBadge() const { return _badge; }
  bool isDragTargetHovered() const { return _dragOver; }
  // Runs the delete badge's action.
  void _handleDeleteShortcut();

 protected:
  // QWidget
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _refresh();
  void _startDrag();
  QPixmap _dragImage() const;

  std::shared_ptr<RemoteDesktopVM> _session;
  Inputs _inputs;
  RdTappableItemWidget* _button = nullptr;
  QLabel* _name = nullptr;
  QWidget* _badge = nullptr;
  QTimer* _longPress = nullptr;
  QPoint _pressPoint;
  bool _dragOver = false;
};
