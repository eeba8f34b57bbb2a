#include "start_progress_page.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>

#include "k_color.h"

namespace vn::app {

StartProgressPage::StartProgressPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("startProgressPage"));
  setAutoFillBackground(true);
}

void StartProgressPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(width() / 2.0 - kRingSize / 2.0, height() / 2.0 - kRingSize / 2.0, kRingSize, kRingSize);
  QPen pen(QColor::fromRgba(KColor::kBlue), 4, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  // A quarter-circle gap that turns.
  painter.drawArc(ring.adjusted(2, 2, -2, -2), -_angle * 16, 270 * 16);
}

void StartProgressPage::timerEvent(QTimerEvent* event) {
  if (event->timerId() != _timer.timerId()) return QWidget::timerEvent(event);
  _angle = (_angle + 12) % 360;
  update();
}

void StartProgressPage::showEvent(QShowEvent* event) {
  _timer.start(40, this);
  QWidget::showEvent(event);
}

void StartProgressPage::hideEvent(QHideEvent* event) {
  _timer.stop();
  QWidget::hideEvent(event);
}

}  // namespace vn::app
