/*
 * Runs a callback to get the content widget and calls it again only when the sizing differs from
 * the last one. Show events, own resizes and resizes of the top-level window all lead to
 * rebuild(), which compares first and then swaps or keeps the content.
 */
#include "layout/responsive_builder.h"

#include <QtCore/QEvent>

ResponsiveBuilder::ResponsiveBuilder(Builder builder, QWidget* parent) : QWidget(parent), _builder(std::move(builder)) {}

ResponsiveBuilder::~ResponsiveBuilder() {
  if (_window) _window->removeEventFilter(this);
}

QSize ResponsiveBuilder::sizeHint() const { return _content ? _content->sizeHint() : QWidget::sizeHint(); }

void ResponsiveBuilder::rebuild() {
  QWidget* top = window();
  if (top != _window) {
    if (_window) _window->removeEventFilter(this);
    _window = top;
    // When this widget is itself the window, resizeEvent() already reports the change, so no
    // filter is needed.
    if (top != this) top->installEventFilter(this);
  }
  const SizingInformation sizing = SizingInformation::of(top->size(), QSizeF(size()));
  if (_sizing == sizing) return;
  // Stored before the builder runs, so a nested rebuild() with equal sizing returns early.
  _sizing = sizing;
  QWidget* made = _builder ? _builder(this, sizing) : nullptr;
  if (made != _content) {
    delete _content.data();
    _content = made;
  }
  if (_content) {
    _content->setParent(this);
    _content->setGeometry(rect());
    _content->show();
  }
}

void ResponsiveBuilder::resizeEvent(QResizeEvent*) {
  rebuild();
  if (_content) _content->setGeometry(rect());
}

void ResponsiveBuilder::showEvent(QShowEvent*) { rebuild(); }

bool ResponsiveBuilder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _window && event->type() == QEvent::Resize) rebuild();
  return QWidget::eventFilter(watched, event);
}
