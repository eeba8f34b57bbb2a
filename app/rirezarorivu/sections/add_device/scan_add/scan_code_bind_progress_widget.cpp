/*
 * Draws the progress shown while a device is being bound: a ring with a percentage, a caption and
 * the page's tinted background. A timed percent widget calls a builder that makes a ring for a
 * given percentage, and the ring sets up a painter with theme-dependent colours each time it
 * paints. The percentage follows the given duration and has no link to the bind request.
 */
#include "scan_code_bind_progress_widget.h"

#include <QtGui/QConicalGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app_localizations.h"
#include "connecting/connecting_progress_percent_widget.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "smart_add_widgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBrand = 0xFF3773F5;

// Replaces the alpha of `rgb` instead of scaling it, so 0.15 means 15 % whatever alpha the colour
// had.
QColor withOpacity(QRgb rgb, double opacity) {
  QColor color = QColor::fromRgba(rgb);
  color.setAlphaF(opacity);
  return color;
}

// Mixes each channel, alpha included, and rounds. White towards the brand colour at 0.15 takes red
// from 255 to 225 and green from 255 to 234.
QColor lerp(const QColor& from, const QColor& to, double t) {
  auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                mix(from.alpha(), to.alpha()));
}

}  // namespace

void _HardwareBindCircularProgressPainter::paint(QPainter& canvas, QSizeF size) const {
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(size.width() / 2, size.height() / 2);
  // Leaves half the track's default width of 10 on each side: at 166 pixels the radius is 78 and
  // the stroke's outer edge lies at 83, exactly the border.
  const double radius = (size.width() - 10) / 2;
  const QRectF arc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  QRadialGradient glow(centre, radius);
  // Same colour with zero alpha, so the glow fades out without shifting its hue.
  QColor clear = glowColor;
  clear.setAlphaF(0);
  glow.setColorAt(0.35, glowColor);
  glow.setColorAt(1.0, clear);
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(glow);
  // At 166 pixels the disc's radius is 69.5 and the track's inner edge is at 73, which leaves a
  // narrow gap between them.
  canvas.drawEllipse(centre, radius - 8.5, radius - 8.5);
  // Without this the track's ellipse would be filled with the glow as well.
  canvas.setBrush(Qt::NoBrush);
  QPen track(trackColor, trackWidth, Qt::SolidLine, Qt::RoundCap);
  canvas.setPen(track);
  canvas.drawEllipse(arc);
  if (progress > 0) {
    // Qt's conical gradient runs counter-clockwise from its angle; the stops are laid out so the
    // colours follow the arc clockwise from the top.
    QConicalGradient sweep(centre, 90);
    // Start colour at the top, end colour at the bottom, and the start colour again, so the sweep
    // closes without a seam.
    sweep.setColorAt(0.0, gradientStartColor);
    sweep.setColorAt(0.5, gradientEndColor);
    sweep.setColorAt(1.0, gradientStartColor);
    QPen pen(QBrush(sweep), progressWidth, Qt::SolidLine, Qt::RoundCap);
    canvas.setPen(pen);
    // Qt's angles are in 1/16 degree, counter-clockwise: a negative span runs clockwise.
    const int span = int(std::lround(-360.0 * 16 * progress));
    // 90 * 16 is the top of the circle. A progress of 0.25 gives a span of -1440, a quarter turn
    // to the right-hand side.
    canvas.drawArc(arc, 90 * 16, span);
  }
  canvas.restore();
}

bool _HardwareBindCircularProgressPainter::shouldRepaint(const _HardwareBindCircularProgressPainter& old) const {
  // NaN on either side counts as a change.
  if (std::isnan(progress) || std::isnan(old.progress) || progress != old.progress) return true;
  return trackColor != old.trackColor || glowColor != old.glowColor;
}

HardwareBindCircularProgressRing::HardwareBindCircularProgressRing(int percent, int size, QWidget* parent)
    : QWidget(parent), _percent(percent), _size(size) {
  setObjectName(u"hardwareBindProgressRing"_s);
  setFixedSize(size, size);
  setAccessibleName(QString::number(percent) + u'%');
}

_HardwareBindCircularProgressPainter HardwareBindCircularProgressRing::painter() const {
  _HardwareBindCircularProgressPainter painter;
  // The clamp limits the arc only: 120 would draw a full circle, while the text shows the number
  // as given.
  painter.progress = std::clamp(_percent, 0, 100) / 100.0;
  painter.trackColor = withOpacity(kBrand, 0.15);
  painter.glowColor = withOpacity(kBrand, vn::kit::isDark(this) ? 0.12 : 0.08);
  return painter;
}

void HardwareBindCircularProgressRing::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  // `paint` restores the canvas, so the text's pen and font are set afterwards on a clean state.
  painter().paint(canvas, QSizeF(size()));
  canvas.setRenderHint(QPainter::TextAntialiasing);
  canvas.setPen(vn::kit::theme(this).text1);
  canvas.setFont(vn::kit::font(this, 36));
  canvas.drawText(rect(), Qt::AlignCenter, QString::number(_percent) + u'%');
}

ScanCodeBindProgressWidget::ScanCodeBindProgressWidget(std::chrono::milliseconds duration, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"scanCodeBindProgress"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  _percent = new ConnectingProgressPercentWidget(
      {.durationMs = qint64(duration.count()),
       .capAt99 = true,
       .builder = [](QWidget* parent, int percent) -> QWidget* {
         return new HardwareBindCircularProgressRing(percent, 166, parent);
       }},
      this);
  // Matches the size of the ring the builder makes, so the column keeps its place from one
  // percentage to the next.
  _percent->setFixedSize(166, 166);
  column->addWidget(_percent, 0, Qt::AlignHCenter);
  column->addSpacing(32);
  auto* caption = vn::smart_add::text(getLocalizations(parent).smartSocketScanAddBindingProgress(), 16, this,
                                      QFont::Normal, Qt::AlignCenter, std::nullopt, 1.5);
  caption->setObjectName(u"scanCodeBindCaption"_s);
  column->addWidget(caption);
}

QLinearGradient scanCodeBindProgressBackgroundDecoration(const QWidget* context) {
  const QColor base = vn::kit::isDark(context) ? vn::kit::theme(context).bg2 : QColor(Qt::white);
  QLinearGradient gradient(QPointF(0.5, 0), QPointF(0.5, 1));
  // Coordinates run from 0 to 1 across the painted shape, so the gradient spans the full height at
  // any page size.
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  gradient.setColorAt(0, lerp(base, QColor::fromRgba(kBrand), 0.15));
  gradient.setColorAt(1, base);
  return gradient;
}
