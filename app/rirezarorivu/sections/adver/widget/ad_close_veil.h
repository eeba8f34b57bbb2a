#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

// The veil behind an ad's close bar: black at half opacity with round corners, so the bar reads
// over any picture or page.
class AdCloseVeil final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x7F000000));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
  }
};
