#include "pexa_bubble_timer_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_theme.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 bubbleTimerNowSeconds() { return vn::toolkit::nowMs() / 1000; }

}  // namespace

PexaBubbleTimerText::PexaBubbleTimerText(qint64 startTime, QWidget* parent) : QWidget(parent), _startTime(startTime) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  startTicking();
}

PexaBubbleTimerText::~PexaBubbleTimerText() = default;

void PexaBubbleTimerText::startTicking() {
  _nowSeconds = bubbleTimerNowSeconds();
  _timer = vn::toolkit::periodic(1000, [this] {
    _nowSeconds = bubbleTimerNowSeconds();
    update();
  });
}

QString PexaBubbleTimerText::text() const { return constructTime(_nowSeconds - _startTime); }

QString PexaBubbleTimerText::formatTime(qint64 n) { return n > 9 ? QString::number(n) : u"0"_s + QString::number(n); }

QString PexaBubbleTimerText::constructTime(qint64 seconds) {
  // A clock set back, or a start from another device, must not show a negative running time.
  if (seconds < 0) seconds = 0;
  const qint64 hours = seconds / 3600;
  const qint64 minutes = seconds % 3600 / 60;
  const qint64 secs = seconds % 60;
  return formatTime(hours) + u":"_s + formatTime(minutes) + u":"_s + formatTime(secs);
}

QFont PexaBubbleTimerText::textFont() const { return vn::kit::font(this, 12); }

QSize PexaBubbleTimerText::sizeHint() const {
  const QFontMetricsF metrics(textFont());
  return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())));
}

void PexaBubbleTimerText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(textFont());
  painter.setPen(vn::kit::theme(this).text1);
  const QFontMetricsF metrics(painter.font());
  painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   metrics.elidedText(text(), Qt::ElideRight, width()));
}
