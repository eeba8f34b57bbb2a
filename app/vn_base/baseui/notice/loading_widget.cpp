#include "notice/loading_widget.h"

#include <QtGui/QPainter>

#include <cmath>

#include "k_color.h"
#include "time_source.h"

namespace {

constexpr int kSpinSide = 36;
constexpr double kSpinStroke = 2;
constexpr qint64 kSpinFrameMs = 16;
// One turn, and one grow-and-shrink of the segment.
constexpr double kSpinTurnMs = 1333;

}  // namespace

LoadingWidget::LoadingWidget(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSpinSide, kSpinSide);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

LoadingWidget::~LoadingWidget() = default;

void LoadingWidget::showEvent(QShowEvent*) {
  // Ticks only while it can be seen.
  _ticker = vn::toolkit::periodic(kSpinFrameMs, [this] { update(); });
}

void LoadingWidget::hideEvent(QHideEvent*) { _ticker.reset(); }

void LoadingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double phase = std::fmod(double(vn::toolkit::monotonicMs()), kSpinTurnMs) / kSpinTurnMs;
  const double start = 360.0 * phase;
  // The segment grows from a tenth of the ring to three quarters and back.
  const double span = 36.0 + 234.0 * (0.5 - 0.5 * std::cos(2 * M_PI * phase));
  QPen pen(QColor(KColor::kBlue), kSpinStroke);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  const QRectF ring = QRectF(rect()).adjusted(kSpinStroke / 2, kSpinStroke / 2, -kSpinStroke / 2, -kSpinStroke / 2);
  painter.drawArc(ring, int(std::lround((90 - start) * 16)), int(std::lround(-span * 16)));
}
