#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

#include "remote_desktop_drop.h"

struct DropEventDetails {
  QStringList files;  // only for an enter
  QPointF localPosition;
  QSizeF size;
};
struct DropDoneDetails {
  QStringList files;
  QPointF localPosition;
  QSizeF size;
};

enum class DragTargetStatus { enter = 0, update = 1, idle = 2 };

// Wraps the remote screen and, while enabled, turns the window's drop events into enter, update,
// exit and drop callbacks in its own coordinates. Every event of the window reaches it: positions
// are not checked against its bounds. Nothing happens while it is not shown.
class RemoteDropTarget final : public QWidget {
  Q_OBJECT
 public:
  explicit RemoteDropTarget(QWidget* child = nullptr, bool enable = true, QWidget* parent = nullptr);
  ~RemoteDropTarget() override;

  std::function<void(const DropEventDetails&)> onDragEntered;
  std::function<void(const DropEventDetails&)> onDragExited;
  std::function<void(const DropEventDetails&)> onDragUpdated;
  std::function<void(const DropDoneDetails&)> onDragDone;

  bool enable() const { return _enable; }
  // Turning it off during a drag ends the drag with an exit at (0, 0).
  void setEnable(bool enable);
  DragTargetStatus status() const { return _status; }

  // The event's window point in logical pixels (the location divided by the pixel ratio).
  static QPointF windowPointOf(const QPointF& location, qreal devicePixelRatio);

 private:
  void handleDropEvent(const DropEvent& event);
  bool hasLaidOutBox() const;

  bool _enable;
  DragTargetStatus _status = DragTargetStatus::idle;
};
