/*
 * Keeps one highlight colour, switched by enter and leave, and shows it either through a widget
 * rebuilt by the owner's builder or as a plain fill. Pointer moves go to the owner's callback and
 * are then accepted, so they stop here.
 */
#include "dragable_divider.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

DragableDivider::DragableDivider(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setCursor(Qt::SplitHCursor);
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  setHighlight(Qt::transparent);
}

DragableDivider::~DragableDivider() = default;

void DragableDivider::setHighlight(const QColor& color) {
  _highlight = color;
  if (_options.builder) {
    // The old content is deleted on each colour change, so a builder must return a new widget each
    // time; null leaves the edge blank.
    delete _content;
    _content = _options.builder(_highlight, this);
    if (_content != nullptr) {
      // The edge itself takes the pointer, whatever the content is.
      _content->setAttribute(Qt::WA_TransparentForMouseEvents);
      _content->setGeometry(rect());
      _content->show();
    }
  }
  update();
}

void DragableDivider::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setHighlight(_options.hoverColor);
}

void DragableDivider::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHighlight(Qt::transparent);
}

void DragableDivider::mouseMoveEvent(QMouseEvent* event) {
  if (_options.onMove) _options.onMove(event);
  event->accept();
}

// The presses stay here, so that a drag on the edge never reaches the window drag of the owner.
void DragableDivider::mousePressEvent(QMouseEvent* event) { event->accept(); }

void DragableDivider::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void DragableDivider::paintEvent(QPaintEvent*) {
  // With a builder the content does the drawing.
  if (_options.builder || _highlight.alpha() == 0) return;
  QPainter(this).fillRect(rect(), _highlight);
}

void DragableDivider::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_content != nullptr) _content->setGeometry(rect());
}
