/*
 * Counts up on a periodic timer and shows each value through a built child widget or its own
 * painting. tick() advances the number, calls rebuildDisplay(), and replaces the timer only where
 * shouldRestartTimerAt() says the period changes. The periods come from calculateDelay(), so the
 * planned duration shapes the pace.
 */
#include "connecting/connecting_progress_percent_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_theme.h"
#include "time_source.h"

namespace {

constexpr double kNumberSize = 36;
constexpr double kPercentSize = 24;
constexpr int kPhase0Max = 20000;

}  // namespace

ConnectingProgressPercentWidget::ConnectingProgressPercentWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  rebuildDisplay();
  // This period serves every step up to 80, where tick() asks for the next one.
  startTimer(calculateDelay(0));
}

ConnectingProgressPercentWidget::~ConnectingProgressPercentWidget() = default;

void ConnectingProgressPercentWidget::setOptions(Options options) {
  _options = std::move(options);
  rebuildDisplay();
}

QString ConnectingProgressPercentWidget::text() const { return QString::number(_percent) + QStringLiteral("%"); }

bool ConnectingProgressPercentWidget::shouldRestartTimerAt(int percent) const {
  // With the cap every step after 80 slows down; at 99 the last period simply goes on.
  return _options.capAt99 ? percent >= 80 && percent < 99 : percent == 80;
}

qint64 ConnectingProgressPercentWidget::calculateDelay(int percent) const {
  if (_options.capAt99) return capAt99Delay(percent);
  // The plan is 120 units: 80 steps of one and 20 steps of two. For 25000 ms the base is 208 ms,
  // then 416 ms, 24960 ms in all before the closing tick.
  const qint64 base = qint64(double(_options.durationMs) / 120.0);
  return percent < 80 ? base : 2 * base;
}

qint64 ConnectingProgressPercentWidget::capAt99Delay(int percent) const {
  const qint64 total = _options.durationMs;
  // The first 80 steps share 80% of the time, but at most 20 seconds: 10000 ms gives 8000 ms, or
  // 100 ms a step.
  const qint64 phase0 = total >= kPhase0Max ? kPhase0Max : std::llround(0.8 * double(total));
  const qint64 remaining = std::max<qint64>(0, total - phase0);
  if (percent < 80) return std::max<qint64>(1, phase0 / 80);
  const qint64 steps = maximum() - 80;
  const qint64 triangle = steps * (steps + 1) / 2;
  if (remaining <= 0 || triangle <= 0) return 1;
  // Steps from 80 to 98 weigh 1 to 19, which add up to the triangle of 190. With 25000 ms, 5000 ms
  // remain: the step from 80 takes 26 ms and the step from 98 takes 500 ms.
  return std::max<qint64>(1, remaining * (percent - 79) / triangle);
}

void ConnectingProgressPercentWidget::startTimer(qint64 periodMs) {
  _timer = vn::toolkit::periodic(periodMs, [this] { tick(); });
}

void ConnectingProgressPercentWidget::tick() {
  // The last value stays for one more period before completion.
  if (_percent + 1 > maximum()) {
    // Dropped before the callback, so isCounting() is already false inside onComplete.
    _timer.reset();
    if (_options.onComplete) _options.onComplete();
    return;
  }
  ++_percent;
  rebuildDisplay();
  if (shouldRestartTimerAt(_percent)) startTimer(calculateDelay(_percent));
}

void ConnectingProgressPercentWidget::rebuildDisplay() {
  if (_options.builder) {
    QWidget* next = _options.builder(this, _percent);
    // The builder must return a new widget on each call, since the previous one is deleted right
    // after it.
    delete _display;
    _display = next;
    if (_display != nullptr) {
      _display->setGeometry(rect());
      // A child added to a parent that is already visible stays hidden until shown.
      _display->show();
    }
  } else if (_display != nullptr) {
    delete _display;
    _display = nullptr;
  }
  // The hint can change with the value, as when 9 becomes 10.
  updateGeometry();
  update();
}

QSize ConnectingProgressPercentWidget::sizeHint() const {
  if (_display != nullptr) return _display->sizeHint();
  const QFontMetricsF number(vn::kit::font(this, kNumberSize));
  const QFontMetricsF percent(vn::kit::font(this, kPercentSize));
  const QString digits = QString::number(_percent);
  return QSize(int(std::ceil(number.horizontalAdvance(digits) + percent.horizontalAdvance(QStringLiteral("%")))),
               int(std::ceil(number.height())));
}

void ConnectingProgressPercentWidget::paintEvent(QPaintEvent*) {
  if (_display != nullptr) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(vn::kit::theme(this).text1);
  const QFont numberFont = vn::kit::font(this, kNumberSize);
  const QFont percentFont = vn::kit::font(this, kPercentSize);
  const QFontMetricsF number(numberFont);
  // One line: both parts on the number's baseline.
  const double baseline = number.ascent();
  const QString digits = QString::number(_percent);
  painter.setFont(numberFont);
  painter.drawText(QPointF(0, baseline), digits);
  painter.setFont(percentFont);
  painter.drawText(QPointF(number.horizontalAdvance(digits), baseline), QStringLiteral("%"));
}
