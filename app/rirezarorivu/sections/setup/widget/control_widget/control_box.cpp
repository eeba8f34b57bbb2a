#include "control_box.h"

#include <QtGui/QPainter>

#include "kit/kit_theme.h"

ControlBox::ControlBox(QWidget* parent) : QWidget(parent) {}

void ControlBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vn::kit::theme(this).border3, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
