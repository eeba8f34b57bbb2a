#include "remote_drop_target.h"

#include <QtWidgets/QVBoxLayout>

#include <type_traits>

RemoteDropTarget::RemoteDropTarget(QWidget* child, bool enable, QWidget* parent)
    : QWidget(parent), _enable(enable) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child != nullptr) {
    layout->addWidget(child);
  }
  RemoteDesktopDrop::instance().init();
  if (_enable) {
    RemoteDesktopDrop::instance().addListener(this, [this](const DropEvent& event) { handleDropEvent(event); });
  }
}

RemoteDropTarget::~RemoteDropTarget() {
  if (_enable) {
    RemoteDesktopDrop::instance().removeListener(this);
  }
}

QPointF RemoteDropTarget::windowPointOf(const QPointF& location, qreal devicePixelRatio) {
  return QPointF(location.x() / devicePixelRatio, location.y() / devicePixelRatio);
}

bool RemoteDropTarget::hasLaidOutBox() const { return isVisible(); }

void RemoteDropTarget::setEnable(bool enable) {
  if (enable == _enable) {
    return;
  }
  _enable = enable;
  if (enable) {
    RemoteDesktopDrop::instance().addListener(this, [this](const DropEvent& event) { handleDropEvent(event); });
    return;
  }
  RemoteDesktopDrop::instance().removeListener(this);
  if (!hasLaidOutBox() || _status == DragTargetStatus::idle) {
    return;
  }
  _status = DragTargetStatus::idle;
  if (onDragExited) {
    onDragExited(DropEventDetails{{}, QPointF(0, 0), QSizeF(size())});
  }
}

void RemoteDropTarget::handleDropEvent(const DropEvent& event) {
  if (!hasLaidOutBox()) {
    return;
  }
  const QPointF windowPoint = windowPointOf(dropEventLocation(event), devicePixelRatioF());
  const QPointF local = window() == this ? windowPoint : mapFrom(window(), windowPoint);
  const QSizeF box(size());
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, DropEnterEvent>) {
          _status = DragTargetStatus::enter;
          if (onDragEntered) onDragEntered(DropEventDetails{e.files, local, box});
        } else if constexpr (std::is_same_v<E, DropUpdateEvent>) {
          _status = DragTargetStatus::update;
          if (onDragUpdated) onDragUpdated(DropEventDetails{{}, local, box});
        } else if constexpr (std::is_same_v<E, DropExitEvent>) {
          if (_status != DragTargetStatus::idle) {
            _status = DragTargetStatus::idle;
            if (onDragExited) onDragExited(DropEventDetails{{}, local, box});
          }
        } else {
          if (onDragDone) onDragDone(DropDoneDetails{e.files, local, box});
        }
      },
      event);
}
