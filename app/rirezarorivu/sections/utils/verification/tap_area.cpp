#include "tap_area.h"

#include <QtGui/QMouseEvent>

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

TapArea::~TapArea() = default;

void TapArea::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TapArea::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}
