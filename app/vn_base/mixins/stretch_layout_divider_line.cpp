/*
 * Draws the divider strip and turns raw mouse events into drag callbacks. A press only arms the
 * strip, the first sufficient sideways move starts the drag, and a release, Escape or loss of the
 * pointer finishes it with either the end or the cancel callback. _pressed and _started track this
 * gesture, while _dragging is set from outside through setDragging and affects only the colour.
 * The strip never changes the panel width itself.
 */
#include "stretch_layout_divider_line.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

#include "pexa_theme.h"
#include "pexa_theme_function.h"

namespace {
constexpr qreal kDragSlop = 1.0;
}

StretchLayoutDividerLine::StretchLayoutDividerLine(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setFixedWidth(kStripWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::SizeHorCursor);
  // Escape during a drag must reach the strip.
  setFocusPolicy(Qt::ClickFocus);
}

void StretchLayoutDividerLine::setDragging(bool dragging) {
  // The owner passes the flag on at every layout, so an unchanged value returns early and causes
  // no repaint.
  if (_dragging == dragging) return;
  _dragging = dragging;
  update();
}

QColor StretchLayoutDividerLine::lineColor() const {
  if (_dragging || _hovered) return QColor::fromRgba(kActiveLine);
  // Without a PexaTheme to be found for this widget, the colour comes from the current theme
  // instead.
  const PexaThemeExtension& colors =
      PexaTheme::maybeOf(this) != nullptr ? PexaThemeFunction::theme(this) : PexaThemeFunction::currentTheme();
  return colors.border2;
}

void StretchLayoutDividerLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect().adjusted(kPadding, 0, -kPadding, 0), lineColor());
}

void StretchLayoutDividerLine::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void StretchLayoutDividerLine::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void StretchLayoutDividerLine::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  _pressed = true;
  _started = false;
  // Global coordinates are needed because the strip moves along with the panel during a drag,
  // which would shift local ones under a resting pointer.
  _pressAt = event->globalPosition();
  _last = _pressAt;
  event->accept();
}

void StretchLayoutDividerLine::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressed) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  const QPointF at = event->globalPosition();
  if (!_started) {
    // Only sideways distance counts. _last still holds the press point, so the first step includes
    // the distance held back: pressed at 240, a move to 240.4 is ignored and one to 241.5 reports
    // 1.5.
    if (std::abs(at.x() - _pressAt.x()) < kDragSlop) return;
    _started = true;
    if (_options.onDragStart) _options.onDragStart({0, _pressAt});
  }
  const qreal delta = at.x() - _last.x();
  _last = at;
  // A purely vertical move gives a delta of 0 and no update.
  if (delta != 0 && _options.onDragUpdate) _options.onDragUpdate({delta, at});
  event->accept();
}

void StretchLayoutDividerLine::mouseReleaseEvent(QMouseEvent* event) {
  if (!_pressed || event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // The state is copied and cleared before any callback, so an event that arrives while one runs
  // finds no press left to cancel.
  const bool started = _started;
  _pressed = false;
  _started = false;
  event->accept();
  if (started) {
    // The delta is 0 because the moves have already been reported one by one.
    if (_options.onDragEnd) _options.onDragEnd({0, event->globalPosition()});
  } else if (_options.onDragCancel) {
    _options.onDragCancel();
  }
}

void StretchLayoutDividerLine::keyPressEvent(QKeyEvent* event) {
  // Cancelling clears _pressed, so the later release of the button goes to QWidget and triggers no
  // second callback.
  if (event->key() == Qt::Key_Escape && _pressed) {
    cancel();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool StretchLayoutDividerLine::event(QEvent* event) {
  // The pointer went elsewhere mid-drag (another window took the grab, or ours lost the focus).
  if (_pressed && (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)) cancel();
  return QWidget::event(event);
}

// Also runs for a press that never became a drag, so onDragCancel can arrive without onDragStart.
// Callers check _pressed first, which keeps it to one cancel per press.
void StretchLayoutDividerLine::cancel() {
  _pressed = false;
  _started = false;
  if (_options.onDragCancel) _options.onDragCancel();
}
