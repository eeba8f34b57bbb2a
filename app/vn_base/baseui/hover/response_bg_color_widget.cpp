/*
 * Keeps one optional colour as its whole paint state: pointer events set it, leaving or new
 * options clear it, and painting fills the widget with it when present. The child is stretched
 * over the full area and sits on top of that fill.
 */
#include "response_bg_color_widget.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

ResponseBgColorWidget::ResponseBgColorWidget(Options options, QWidget* parent) : QWidget(parent) {
  // Hover moves reach every hovered ancestor, while a plain pointer move stops at the content
  // under the pointer: after a rebuild under a resting pointer only moves bring the colour back.
  setAttribute(Qt::WA_Hover);
  setOptions(std::move(options));
}

ResponseBgColorWidget::~ResponseBgColorWidget() = default;

void ResponseBgColorWidget::setOptions(Options options) {
  // The previous child is deleted only when a different one arrives, so an owner may pass the same
  // pointer again to change just the colour.
  if (_options.child != nullptr && _options.child != options.child) delete _options.child;
  _options = std::move(options);
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    // Sized here because swapping the child does not by itself cause a resize event.
    _options.child->setGeometry(rect());
    _options.child->show();
  }
  setCurrent(std::nullopt);
  updateGeometry();
}

void ResponseBgColorWidget::setCurrent(std::optional<QColor> color) {
  _current = color;
  update();
}

bool ResponseBgColorWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
      setCurrent(_options.color);
      break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
      setCurrent(std::nullopt);
      break;
    default:
      break;
  }
  // The events are only observed; the base class still has to dispatch them, including those for
  // painting and resizing.
  return QWidget::event(event);
}

QSize ResponseBgColorWidget::sizeHint() const {
  return _options.child != nullptr ? _options.child->sizeHint() : QSize(0, 0);
}

void ResponseBgColorWidget::resizeEvent(QResizeEvent*) {
  if (_options.child != nullptr) _options.child->setGeometry(rect());
}

void ResponseBgColorWidget::paintEvent(QPaintEvent*) {
  if (!_current) return;
  QPainter painter(this);
  painter.fillRect(rect(), *_current);
}
