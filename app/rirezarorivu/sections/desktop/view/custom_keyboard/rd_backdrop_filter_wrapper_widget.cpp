#include "rd_backdrop_filter_wrapper_widget.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr char kBackdropProperty[] = "rdBackdropSource";

// One box pass of `radius` along rows (`horizontal`) or columns, edges clamped, on premultiplied ARGB.
void boxPass(QImage& image, int radius, bool horizontal) {
  if (radius < 1) return;
  const int width = image.width();
  const int height = image.height();
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  const int window = 2 * radius + 1;
  std::vector<QRgb> line(static_cast<size_t>(length));
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const qsizetype stride = image.bytesPerLine() / 4;
  for (int l = 0; l < lines; ++l) {
    const auto at = [&](int i) -> QRgb& {
      return horizontal ? bits[l * stride + i] : bits[qsizetype(i) * stride + l];
    };
    for (int i = 0; i < length; ++i) line[size_t(i)] = at(i);
    int sums[4] = {0, 0, 0, 0};
    const auto add = [&sums](QRgb pixel, int sign) {
      sums[0] += sign * qAlpha(pixel);
      sums[1] += sign * qRed(pixel);
      sums[2] += sign * qGreen(pixel);
      sums[3] += sign * qBlue(pixel);
    };
    for (int i = -radius; i <= radius; ++i) add(line[size_t(std::clamp(i, 0, length - 1))], 1);
    for (int i = 0; i < length; ++i) {
      at(i) = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
      add(line[size_t(std::clamp(i - radius, 0, length - 1))], -1);
      add(line[size_t(std::clamp(i + radius + 1, 0, length - 1))], 1);
    }
  }
}

}  // namespace

RdBackdropFilterWrapperWidget::RdBackdropFilterWrapperWidget(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), _child(child), _options(options), _backdrop(new RdBackdropCache(this)) {
  if (_child) _child->setParent(this);
}

RdBackdropFilterWrapperWidget::~RdBackdropFilterWrapperWidget() = default;

void RdBackdropFilterWrapperWidget::setOptions(Options options) {
  _options = options;
  update();
}

void RdBackdropFilterWrapperWidget::setBackdropSource(QWidget* root, QWidget* source) {
  if (root) root->setProperty(kBackdropProperty, QVariant::fromValue<QObject*>(source));
}

QWidget* RdBackdropFilterWrapperWidget::backdropSourceOf(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    const QVariant value = at->property(kBackdropProperty);
    if (value.isValid()) return qobject_cast<QWidget*>(value.value<QObject*>());
  }
  return nullptr;
}

QImage RdBackdropFilterWrapperWidget::gaussianBlur(const QImage& image, double sigma) {
  if (image.isNull() || sigma <= 0) return image;
  // Three box passes of width w approximate a Gaussian of sigma when w = sqrt(12 sigma^2 / 3 + 1).
  // The work is done at a quarter or half size: the blur hides the lost detail.
  const double scale = sigma >= 8 ? 0.25 : sigma >= 4 ? 0.5 : 1.0;
  QImage work = image.scaled(std::max(1, int(image.width() * scale)), std::max(1, int(image.height() * scale)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double scaledSigma = sigma * scale;
  const int radius = std::max(1, int(std::lround((std::sqrt(4 * scaledSigma * scaledSigma + 1) - 1) / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(work, radius, true);
    boxPass(work, radius, false);
  }
  return work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

RdBackdropCache::RdBackdropCache(QWidget* owner) : QObject(owner), _owner(owner) {}

RdBackdropCache::~RdBackdropCache() {
  if (_source) _source->removeEventFilter(this);
}

bool RdBackdropCache::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _source && event->type() == QEvent::Paint && !_rendering && !_dirty) {
    // Repaints that lie inside the owner's own area come from the owner being painted over the
    // source; anything beyond it is a new picture behind.
    const QRegion painted = static_cast<QPaintEvent*>(event)->region();
    if (!QRegion(_sourceArea).contains(painted.boundingRect())) {
      _dirty = true;
      _owner->update();
    }
  }
  return QObject::eventFilter(watched, event);
}

void RdBackdropCache::paint(QPainter& painter, const QRect& area, const QPainterPath& clip, double sigma) {
  QWidget* source = RdBackdropFilterWrapperWidget::backdropSourceOf(_owner);
  if (source != _source) {
    if (_source) _source->removeEventFilter(this);
    _source = source;
    if (_source) _source->installEventFilter(this);
    _dirty = true;
  }
  if (source == nullptr || !source->isVisible() || area.isEmpty()) return;
  const QPoint topLeft = source->mapFromGlobal(_owner->mapToGlobal(area.topLeft()));
  const QRect wanted(topLeft, area.size());
  if (wanted != _sourceArea || sigma != _sigma) _dirty = true;
  if (_dirty) {
    _sourceArea = wanted;
    _sigma = sigma;
    // The blur reaches beyond the area: take a margin around it, so edges blur against what is there.
    const int reach = int(std::ceil(sigma * 2));
    const QRect taken = wanted.adjusted(-reach, -reach, reach, reach).intersected(source->rect());
    _blurred = QImage();
    if (!taken.isEmpty()) {
      QImage picture(taken.size(), QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::transparent);
      _rendering = true;
      source->render(&picture, QPoint(), QRegion(taken), QWidget::DrawWindowBackground | QWidget::DrawChildren);
      _rendering = false;
      _blurred = RdBackdropFilterWrapperWidget::gaussianBlur(picture, sigma);
      _origin = taken.topLeft();
      ++_blurCount;
    }
    _dirty = false;
  }
  if (_blurred.isNull()) return;
  painter.save();
  painter.setClipPath(clip);
  painter.drawImage(_owner->mapFromGlobal(source->mapToGlobal(_origin)), _blurred);
  painter.restore();
}

QSize RdBackdropFilterWrapperWidget::sizeHint() const {
  const QSize inner = _child ? _child->sizeHint() : QSize(0, 0);
  return inner.grownBy(_options.margin);
}

void RdBackdropFilterWrapperWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect inner = rect().marginsRemoved(_options.margin);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(inner), _options.borderRadius, _options.borderRadius);
  _backdrop->paint(painter, inner, clip, std::max(_options.sigmaX, _options.sigmaY));
  QColor tint = _options.color.value_or(QColor(0, 0, 0, 51));
  painter.fillPath(clip, tint);
}

void RdBackdropFilterWrapperWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_child) _child->setGeometry(rect().marginsRemoved(_options.margin));
}
