#include "power_glyph.h"

#include <QtGui/QPainter>

PowerGlyph::PowerGlyph(int size, QColor color, QWidget* parent) : QWidget(parent), _color(color) {
  setObjectName(QStringLiteral("PowerGlyph"));
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

PowerGlyph::~PowerGlyph() = default;

void PowerGlyph::setColor(QColor color) {
  if (color == _color) return;
  _color = color;
  update();
}

void PowerGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = qMin(width(), height());
  const double stroke = qMax(1.5, side / 10.0);
  QPen pen(_color, stroke, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  const QRectF ring = QRectF(0, 0, side, side).adjusted(side * 0.15, side * 0.2, -side * 0.15, -side * 0.1);
  // The ring opens 60 degrees at the top.
  painter.drawArc(ring, 120 * 16, 300 * 16);
  painter.drawLine(QPointF(side / 2, side * 0.08), QPointF(side / 2, side * 0.5));
}
