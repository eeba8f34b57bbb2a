#include "activating_guide_carousel.h"

#include <QtCore/QEasingCurve>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

#include "asset_paths.h"
#include "time_source.h"

namespace {

constexpr int kFrameMs = 16;

}  // namespace

ActivatingGuideCarousel::ActivatingGuideCarousel(QColor background, QStringList images, QWidget* parent)
    : QWidget(parent), _background(std::move(background)), _images(std::move(images)) {
  setObjectName(QStringLiteral("activatingGuideCarousel"));
  setFixedSize(kSize);
  for (const QString& image : std::as_const(_images)) _pictures.append(QPixmap(vn::platform::assetPath(image)));
  restartAutoPlay();
}

ActivatingGuideCarousel::~ActivatingGuideCarousel() = default;

int ActivatingGuideCarousel::shownImage() const {
  return _images.isEmpty() ? -1 : int(_page % _images.size());
}

void ActivatingGuideCarousel::restartAutoPlay() {
  _autoPlay = vn::toolkit::periodic(kIntervalMs, [this] { tick(); });
}

void ActivatingGuideCarousel::tick() {
  if (!isVisible() || _frame) return;
  // The last page has no next one: the view stays.
  const int from = int(std::lround(_position));
  if (from + 1 >= kPageCount) return;
  animateToPage(from + 1);
}

void ActivatingGuideCarousel::animateToPage(int page) {
  page = std::clamp(page, 0, kPageCount - 1);
  _slideFrom = _position;
  _slideTo = page;
  _slideStart = vn::toolkit::monotonicMs();
  _frame = vn::toolkit::periodic(kFrameMs, [this] { frame(); });
}

void ActivatingGuideCarousel::frame() {
  const double t = std::clamp(double(vn::toolkit::monotonicMs() - _slideStart) / kSlideMs, 0.0, 1.0);
  static const QEasingCurve curve(QEasingCurve::InOutCubic);
  _position = _slideFrom + (_slideTo - _slideFrom) * curve.valueForProgress(t);
  if (t >= 1.0) {
    _position = _slideTo;
    _frame.reset();
    setPage(_slideTo);
  }
  update();
}

void ActivatingGuideCarousel::setPage(int page) {
  if (page == _page) return;
  _page = page;
  // Every change of the page shown, by the timer or a swipe, gives the next advance 3 s again.
  restartAutoPlay();
}

void ActivatingGuideCarousel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  painter.setClipPath(clip);
  painter.fillRect(rect(), _background);
  if (_pictures.isEmpty()) return;
  const int first = int(std::floor(_position));
  for (int page = first; page <= first + 1; ++page) {
    if (page < 0 || page >= kPageCount) continue;
    const double offset = (page - _position) * width();
    if (std::abs(offset) >= width()) continue;
    const QPixmap& picture = _pictures.at(page % _pictures.size());
    if (picture.isNull()) continue;
    // Fitted inside the box, never cropped.
    const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(offset + (width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
  }
}

void ActivatingGuideCarousel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  _frame.reset();
  _dragFrom = event->position().x();
  _dragStartPosition = _position;
}

void ActivatingGuideCarousel::mouseMoveEvent(QMouseEvent* event) {
  if (!_dragFrom) return;
  _position = std::clamp(_dragStartPosition - (event->position().x() - *_dragFrom) / width(), 0.0, double(kPageCount - 1));
  update();
}

void ActivatingGuideCarousel::mouseReleaseEvent(QMouseEvent* event) {
  if (!_dragFrom || event->button() != Qt::LeftButton) return;
  const double moved = _dragStartPosition - _position;
  _dragFrom.reset();
  // A drag of a fifth of the page or more turns the page that way.
  const int from = int(std::lround(_dragStartPosition));
  const int target = moved >= 0.2 ? from - 1 : moved <= -0.2 ? from + 1 : from;
  animateToPage(target);
}
