/*
 * Draws a short series of bandwidth samples as a filled line with a touch marker. setSeries turns
 * samples into chart points and starts the animation, whose ticks only ask for a repaint;
 * paintEvent then gets the points for that moment from shownPoints and maps them with toPixel. The
 * marker is kept as an index into the series, so it stays at its place when new samples arrive.
 */
#include "rd_diagnosis_chart.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

#include "kit/kit_animation.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kSpan = 30;
constexpr double kOffset = 20;
constexpr int kHeight = 46;
const QColor kLine(0x4D, 0x8B, 0xFF);

}  // namespace

RdDiagnosisChart::RdDiagnosisChart(QWidget* parent) : QWidget(parent) {
  setObjectName(u"rdDiagnosisChart"_s);
  setFixedHeight(kHeight);
  setMouseTracking(false);
  _animation = std::make_unique<vn::kit::KitAnimation>(150, QEasingCurve(QEasingCurve::Linear), [this] { update(); });
}

// Defined here because the header only declares KitAnimation, and the unique_ptr needs the
// complete type to delete it.
RdDiagnosisChart::~RdDiagnosisChart() = default;

double RdDiagnosisChart::chartTop(int maxBandwidth) { return maxBandwidth < 15 ? kOffset : maxBandwidth + 15.0; }

void RdDiagnosisChart::setSeries(const QList<int>& samples, int maxBandwidth) {
  QList<QPointF> next;
  next.reserve(samples.size());
  for (qsizetype i = 0; i < samples.size(); ++i) next << QPointF(kSpan - double(i), double(samples.at(i)) + kOffset);
  const double top = chartTop(maxBandwidth);
  // An unchanged series must not restart a running animation.
  if (next == _target && top == _top) return;
  // Read before _target is replaced, since shownPoints mixes both lists. A series arriving in
  // mid-move thus continues from what is on screen.
  _from = shownPoints();
  _target = std::move(next);
  _top = top;
  // A shorter series may no longer have the touched sample.
  if (_touched && *_touched >= _target.size()) _touched.reset();
  _animation->setValue(0);
  _animation->forward();
}

QList<QPointF> RdDiagnosisChart::shownPoints() const {
  const double t = _animation ? _animation->curved() : 1.0;
  // The first series has nothing to move from and appears at once.
  if (t >= 1.0 || _from.isEmpty()) return _target;
  QList<QPointF> shown;
  shown.reserve(_target.size());
  for (qsizetype i = 0; i < _target.size(); ++i) {
    // A sample that is new grows from the foot of the chart.
    const QPointF from = i < _from.size() ? QPointF(_target.at(i).x(), _from.at(i).y()) : QPointF(_target.at(i).x(), 0);
    // Only y moves, as both ends share the target's x: from 30 to 40 at t = 0.5 gives 35.
    shown << from + (_target.at(i) - from) * t;
  }
  return shown;
}

QString RdDiagnosisChart::touchedText() const {
  if (!_touched || *_touched >= _target.size()) return QString();
  // Taking the offset off gives the sample back, and always the set value, not the animated one:
  // 12 reads "12.00".
  return QString::number(_target.at(*_touched).y() - kOffset, 'f', 2);
}

QSize RdDiagnosisChart::sizeHint() const { return {320, kHeight}; }

QPointF RdDiagnosisChart::toPixel(QPointF point) const {
  // One less than the width, so x = 30 falls on the last column; at least 1, so touchAt never
  // divides by 0.
  const double w = std::max(1, width() - 1);
  const double h = std::max(1, height() - 1);
  return {point.x() / kSpan * w, h - std::clamp(point.y() / _top, 0.0, 1.0) * h};
}

void RdDiagnosisChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QList<QPointF> shown = shownPoints();
  if (shown.isEmpty()) return;
  QPainterPath line;
  line.moveTo(toPixel(shown.first()));
  for (qsizetype i = 1; i < shown.size(); ++i) line.lineTo(toPixel(shown.at(i)));
  // Copied before closing, so the outline is not drawn along the sides and foot.
  QPainterPath area = line;
  area.lineTo(toPixel(QPointF(shown.last().x(), 0)));
  area.lineTo(toPixel(QPointF(shown.first().x(), 0)));
  area.closeSubpath();
  QLinearGradient fill(0, 0, 0, height());
  QColor upper = kLine;
  upper.setAlpha(110);
  QColor lower = kLine;
  lower.setAlpha(20);
  fill.setColorAt(0, upper);
  fill.setColorAt(1, lower);
  painter.fillPath(area, fill);
  painter.setPen(QPen(kLine, 1.5));
  painter.drawPath(line);
  if (_touched && *_touched < shown.size()) {
    const QPointF at = toPixel(shown.at(*_touched));
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1));
    painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), height()));
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, 3, 3);
    const QString text = touchedText();
    const QRectF box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    QRectF placed(QPointF(at.x() + 6, 2), box.size());
    // Near the right edge the label flips to the left of the marker.
    if (placed.right() > width()) placed.moveRight(at.x() - 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(placed, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(placed, Qt::AlignCenter, text);
  }
}

void RdDiagnosisChart::touchAt(double x) {
  if (_target.isEmpty()) return;
  const double w = std::max(1, width() - 1);
  const double chartX = x / w * kSpan;
  // The sample nearest to the touch: index i stands at 30 - i.
  const int index = std::clamp(int(std::lround(kSpan - chartX)), 0, int(_target.size()) - 1);
  _touched = index;
  update();
}

void RdDiagnosisChart::mousePressEvent(QMouseEvent* event) { touchAt(event->position().x()); }

void RdDiagnosisChart::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton) touchAt(event->position().x());
}

// Letting go keeps the marker; leaving the widget removes it.
void RdDiagnosisChart::mouseReleaseEvent(QMouseEvent*) {}

void RdDiagnosisChart::leaveEvent(QEvent*) {
  _touched.reset();
  update();
}
