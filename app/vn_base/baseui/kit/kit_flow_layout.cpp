#include "kit_flow_layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace vn::kit {

KitFlowLayout::KitFlowLayout(Qt::Orientation direction, QWidget* parent) : QLayout(parent), _direction(direction) {
  setContentsMargins(0, 0, 0, 0);
}

KitFlowLayout::~KitFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void KitFlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* KitFlowLayout::itemAt(int index) const {
  return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* KitFlowLayout::takeAt(int index) {
  return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int KitFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize KitFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
  return size;
}

QSize KitFlowLayout::sizeHint() const {
  // One run holding everything.
  int along = 0;
  int across = 0;
  for (const QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    if (_direction == Qt::Horizontal) {
      along += hint.width();
      across = std::max(across, hint.height());
    } else {
      along += hint.height();
      across = std::max(across, hint.width());
    }
  }
  return _direction == Qt::Horizontal ? QSize(along, across) : QSize(across, along);
}

void KitFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int KitFlowLayout::arrange(const QRect& rect, bool apply) const {
  const bool horizontal = _direction == Qt::Horizontal;
  const int limit = horizontal ? rect.width() : rect.height();
  int along = 0;
  int runStart = 0;
  int runExtent = 0;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    const int length = horizontal ? hint.width() : hint.height();
    const int extent = horizontal ? hint.height() : hint.width();
    // A limit of 0 means "not known yet": one run.
    if (along > 0 && limit > 0 && along + length > limit) {
      runStart += runExtent;
      along = 0;
      runExtent = 0;
    }
    if (apply) {
      const QPoint at = horizontal ? QPoint(rect.x() + along, rect.y() + runStart)
                                   : QPoint(rect.x() + runStart, rect.y() + along);
      item->setGeometry(QRect(at, hint));
    }
    along += length;
    runExtent = std::max(runExtent, extent);
  }
  return runStart + runExtent;
}

}  // namespace vn::kit
