#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "drag_sort/drag_sort_core.h"

// The drag state a list shares with its manager: the item being dragged (the list draws that row
// differently) and the text of the drag image. The list owns it from its start; clearing it, or
// the list going away, forgets the dragged item.
template <typename T>
class DragSortController {
 public:
  std::optional<T> draggingItem;
  std::function<QString(const T& item)> feedbackBuilder;
  // Told when draggingItem changes.
  std::function<void()> onChanged;

  void setDraggingItem(std::optional<T> item) {
    draggingItem = std::move(item);
    if (onChanged) onChanged();
  }
  void clear() { setDraggingItem(std::nullopt); }
};

// Turns the rows of a vertical list into drag handles and drop targets at once: a row dragged onto
// another moves there (down: right after it, up: right before it, where the line was drawn), and
// `onReorder` gets a copy of the new order. Items are compared with ==. The list passed to the
// rows is the caller's, changed in place; it must outlive the rows.
template <typename T>
class DragSortManager {
 public:
  using OnReorder = std::function<void(QList<T> reordered)>;

  DragSortManager() : controller(std::make_shared<DragSortController<T>>()) {}

  std::shared_ptr<DragSortController<T>> controller;

  // The row of `item`: the drag handle around the drop target around `child`.
  QWidget* createDragSortItem(QWidget* child, QWidget* parent, const T& item, const QColor& color, QList<T>* list,
                              OnReorder onReorder) const {
    return createDraggableSource(color, createDragTarget(child, item, list, std::move(onReorder)), parent, item);
  }

  QWidget* createDraggableSource(const QColor& color, QWidget* target, QWidget* parent, const T& item) const {
    std::weak_ptr<DragSortController<T>> weak = controller;
    return new vn::widget::DragSortSource(
        target,
        {.payload = std::any(item),
         .color = color,
         .feedback =
             [weak, item] {
               const auto shared = weak.lock();
               return shared && shared->feedbackBuilder ? shared->feedbackBuilder(item) : QString();
             },
         .onDragStarted =
             [weak, item] {
               if (const auto shared = weak.lock()) shared->setDraggingItem(item);
             },
         .onDragEnded =
             [weak] {
               if (const auto shared = weak.lock()) shared->clear();
             }},
        parent);
  }

  QWidget* createDragTarget(QWidget* child, const T& item, QList<T>* list, OnReorder onReorder) const {
    const DragSortManager self = *this;
    return new vn::widget::DragSortTarget(
        child,
        {.accepts =
             [item](const std::any& payload) {
               const T* dragged = std::any_cast<T>(&payload);
               return dragged != nullptr && !(*dragged == item);
             },
         .isBefore =
             [item, list](const std::any& payload) {
               const T* dragged = std::any_cast<T>(&payload);
               if (dragged == nullptr || list == nullptr) return false;
               const qsizetype from = list->indexOf(*dragged);
               const qsizetype to = list->indexOf(item);
               return from >= 0 && to >= 0 && from < to;
             },
         .onDrop =
             [self, item, list, onReorder](const std::any& payload) {
               if (const T* dragged = std::any_cast<T>(&payload)) self.handleGroupReorder(*dragged, list, item, onReorder);
             }});
  }

  // Moves `dragged` to the place of `target` in `list` and hands over a copy of the new order;
  // nothing when either is not in the list or they are the same.
  void handleGroupReorder(const T& dragged, QList<T>* list, const T& target, const OnReorder& onReorder) const {
    if (list == nullptr) return;
    const qsizetype from = list->indexOf(dragged);
    const qsizetype to = list->indexOf(target);
    if (from < 0 || to < 0 || from == to) return;
    list->move(from, to);
    if (onReorder) onReorder(QList<T>(*list));
    controller->clear();
  }
};
