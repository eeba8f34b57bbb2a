#include "dialog/modal_barrier_p.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include <algorithm>

namespace vn::kit {

namespace {

QRect centred(const QSize& size, QWidget* content) {
  // A widget of a fixed size has no size hint of its own.
  QSize wish = content->sizeHint();
  if (!wish.isValid()) wish = content->minimumSize();
  wish = wish.expandedTo(content->minimumSize()).boundedTo(content->maximumSize());
  if (content->hasHeightForWidth()) wish.setHeight(content->heightForWidth(std::min(wish.width(), size.width())));
  wish = wish.boundedTo(size);
  return QRect(QPoint((size.width() - wish.width()) / 2, (size.height() - wish.height()) / 2), wish);
}

}  // namespace

ModalBarrier::ModalBarrier(QWidget* parent, QColor color, BarrierRect barrier, std::function<void()> onBarrierTap)
    : QWidget(parent), _color(color), _barrier(std::move(barrier)), _onBarrierTap(std::move(onBarrierTap)) {}

ModalBarrier::~ModalBarrier() { clearMask(); }

void ModalBarrier::setContent(QWidget* content, ContentRect place) {
  _content = content;
  _place = std::move(place);
  if (content == nullptr) return;
  content->setParent(this);
  content->show();
  this->place();
}

void ModalBarrier::place() {
  if (_placing) return;
  _placing = true;
  if (_content) _content->setGeometry(_place ? _place(size(), _content) : centred(size(), _content));
  // Presses on the strip that the barrier leaves free go to the window beneath; the content
  // stays whole even where it reaches into that strip.
  const QRect barrier = barrierRect();
  if (barrier == rect()) {
    clearMask();
  } else {
    QRegion shape(barrier);
    if (_content) shape += _content->geometry();
    setMask(shape);
  }
  _placing = false;
}

bool ModalBarrier::onBarrier(QPoint position) const {
  return barrierRect().contains(position) && !(_content && _content->geometry().contains(position));
}

void ModalBarrier::paintEvent(QPaintEvent*) {
  if (_color.alpha() == 0) return;
  QPainter painter(this);
  painter.fillRect(barrierRect(), _color);
}

void ModalBarrier::resizeEvent(QResizeEvent*) { place(); }

void ModalBarrier::showEvent(QShowEvent*) { place(); }

void ModalBarrier::hideEvent(QHideEvent*) {
  // A hidden route goes away soon; Qt's repaint of a masked widget deleted right after it was
  // hidden reads freed region data, so the mask goes with the showing.
  clearMask();
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
  // The barrier is modal: nothing beneath it sees the press.
  event->accept();
  _pressOnBarrier = event->button() == Qt::LeftButton && onBarrier(event->position().toPoint());
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool tap = _pressOnBarrier && event->button() == Qt::LeftButton && onBarrier(event->position().toPoint());
  _pressOnBarrier = false;
  if (tap && _onBarrierTap) {
    // The handler may close the route and delete this barrier.
    const std::function<void()> handler = _onBarrierTap;
    handler();
  }
}

void ModalBarrier::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ModalBarrier::wheelEvent(QWheelEvent* event) { event->accept(); }

bool ModalBarrier::event(QEvent* event) {
  // The content asked for another size (a dialog growing an error line, a window crossing a
  // layout width): Qt tells the parent of a widget that has no layout.
  if (event->type() == QEvent::LayoutRequest) place();
  return QWidget::event(event);
}

}  // namespace vn::kit
