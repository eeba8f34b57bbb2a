#include "host_system_glyph.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"

HostSystemGlyph::HostSystemGlyph(int glyph, int glyphSize, int box, QColor color, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _glyphSize(glyphSize), _color(color) {
  setFixedSize(box, box);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

HostSystemGlyph::~HostSystemGlyph() = default;

void HostSystemGlyph::setColor(QColor color) {
  _color = color;
  update();
}

void HostSystemGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square((width() - _glyphSize) / 2.0, (height() - _glyphSize) / 2.0, _glyphSize, _glyphSize);
  const PexaIconData icon(_glyph);
  if (PexaIconFonts::hasGlyph(icon)) {
    PexaIconFonts::paint(painter, square, icon, _color);
    return;
  }
  const double unit = _glyphSize / 16.0;
  QPen pen(_color, 1.5 * unit);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRectF screen(square.left() + 1 * unit, square.top() + 2 * unit, 14 * unit, 9.5 * unit);
  painter.drawRoundedRect(screen, 1.5 * unit, 1.5 * unit);
  painter.drawLine(QPointF(square.left() + 5 * unit, square.top() + 14.2 * unit),
                   QPointF(square.left() + 11 * unit, square.top() + 14.2 * unit));
}
