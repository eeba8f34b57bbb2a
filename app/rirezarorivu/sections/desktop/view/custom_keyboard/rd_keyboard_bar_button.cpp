/*
 * Draws a pill from its Look and turns left-button mouse events into the down, up and tap
 * callbacks. _down ties the handlers together: a press sets it, and the release or a hide clears
 * it, whichever comes first, so one press isn't answered by two ups. A tap follows the up only
 * when the release falls inside the button.
 */
#include "rd_keyboard_bar_button_p.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "icon/pexa_icon_fonts.h"

RdKeyboardBarButton::RdKeyboardBarButton(Look look, QWidget* parent) : QWidget(parent), _look(std::move(look)) {
  setFixedSize(_look.size);
  setCursor(Qt::PointingHandCursor);
}

RdKeyboardBarButton::~RdKeyboardBarButton() = default;

void RdKeyboardBarButton::setLook(Look look) {
  _look = std::move(look);
  setFixedSize(_look.size);
  update();
}

void RdKeyboardBarButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Half a pixel inwards on each side centres the 1 px border on whole pixels, so it stays sharp
  // and isn't cut at the widget's edge.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _look.radius, _look.radius);
  if (_look.fill) painter.fillPath(path, *_look.fill);
  // The touch ripple: a light veil while pressed.
  if (_down) painter.fillPath(path, QColor(255, 255, 255, 40));
  if (_look.border) {
    painter.setPen(QPen(*_look.border, 1));
    painter.drawPath(path);
  }
  if (!_look.glyph.isNull()) {
    const QRectF square((width() - _look.glyphSize) / 2, (height() - _look.glyphSize) / 2, _look.glyphSize,
                        _look.glyphSize);
    PexaIconFonts::paint(painter, square, _look.glyph, Qt::white);
  }
  if (!_look.text.isEmpty()) {
    QFont font = this->font();
    font.setPixelSize(int(_look.textSize));
    font.setWeight(QFont::Normal);
    // A longer translation shrinks to the pill rather than being cut.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(_look.text) > width() - 8) {
      // The text may take the width less 8, so 92 in a pill of 100; at 8 px the loop ends even if
      // the text is still wider.
      font.setPixelSize(font.pixelSize() - 1);
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, _look.text);
  }
}

void RdKeyboardBarButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  _down = true;
  update();
  if (onPointerDown) onPointerDown();
}

void RdKeyboardBarButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!_down || event->button() != Qt::LeftButton) return;
  _down = false;
  update();
  const bool inside = rect().contains(event->position().toPoint());
  // Callbacks may rebuild the bar and delete this button.
  const auto up = onPointerUp;
  // Copied before up() runs, so nothing after that call reads a member.
  const auto tap = onTap;
  if (up) up();
  if (inside && tap) tap();
}

void RdKeyboardBarButton::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!_down) return;
  // Cleared before the callback, so a release that still arrives is ignored and brings no second
  // up and no tap.
  _down = false;
  if (onPointerUp) onPointerUp();
}
