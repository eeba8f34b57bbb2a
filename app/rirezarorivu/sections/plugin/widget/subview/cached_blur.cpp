#include "cached_blur.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Box sizes of three passes whose sum approximates a Gaussian of `sigma`.
std::vector<int> boxSizes(double sigma) {
  const int n = 3;
  const double ideal = std::sqrt((12.0 * sigma * sigma / n) + 1);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
  const int m = int(std::round(mIdeal));
  std::vector<int> sizes;
  for (int i = 0; i < n; ++i) sizes.push_back(i < m ? lower : upper);
  return sizes;
}

// One box pass along a line of `count` pixels `stride` apart, edges clamped.
void boxLine(const quint32* in, quint32* out, int count, int stride, int radius) {
  if (radius <= 0) {
    for (int i = 0; i < count; ++i) out[i * stride] = in[i * stride];
    return;
  }
  const int window = 2 * radius + 1;
  auto at = [&](int i) { return in[std::clamp(i, 0, count - 1) * stride]; };
  quint32 sum[4] = {0, 0, 0, 0};
  for (int i = -radius; i <= radius; ++i) {
    const quint32 p = at(i);
    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
  }
  for (int i = 0; i < count; ++i) {
    quint32 value = 0;
    for (int c = 0; c < 4; ++c) value |= ((sum[c] + window / 2) / window) << (8 * c);
    out[i * stride] = value;
    const quint32 leaving = at(i - radius);
    const quint32 entering = at(i + radius + 1);
    for (int c = 0; c < 4; ++c) sum[c] += ((entering >> (8 * c)) & 0xFF) - ((leaving >> (8 * c)) & 0xFF);
  }
}

// One box pass down every column at once, row by row (a running sum per column and channel keeps
// the reads in rows, so a wide picture stays in the cache), edges clamped.
void boxColumns(const QImage& in, QImage& out, int radius) {
  const int w = in.width();
  const int h = in.height();
  const auto row = [&in, h](int y) {
    return reinterpret_cast<const quint32*>(in.constScanLine(std::clamp(y, 0, h - 1)));
  };
  const int window = 2 * radius + 1;
  std::vector<quint32> sum(size_t(w) * 4, 0);
  const auto add = [&sum, w](const quint32* line, int sign) {
    for (int x = 0; x < w; ++x) {
      const quint32 p = line[x];
      quint32* s = &sum[size_t(x) * 4];
      for (int c = 0; c < 4; ++c) s[c] += quint32(sign) * ((p >> (8 * c)) & 0xFF);
    }
  };
  for (int i = -radius; i <= radius; ++i) add(row(i), 1);
  for (int y = 0; y < h; ++y) {
    auto* target = reinterpret_cast<quint32*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const quint32* s = &sum[size_t(x) * 4];
      quint32 value = 0;
      for (int c = 0; c < 4; ++c) value |= ((s[c] + window / 2) / window) << (8 * c);
      target[x] = value;
    }
    add(row(y - radius), -1);
    add(row(y + radius + 1), 1);
  }
}

}  // namespace

CachedBlur::CachedBlur(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cachedBlur"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

CachedBlur::~CachedBlur() = default;

void CachedBlur::setPicture(const QImage& picture) {
  _picture = picture;
  _dropSnapshot();
  update();
}

double CachedBlur::captureRatio(double devicePixelRatio) {
  return std::clamp(devicePixelRatio / 2.0, std::min(0.25, devicePixelRatio), devicePixelRatio);
}

QImage CachedBlur::cover(const QImage& picture, const QSize& size) {
  if (picture.isNull() || size.isEmpty()) return {};
  const QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                     size.height());
}

QImage CachedBlur::gaussianBlur(const QImage& image, double sigma) {
  if (image.isNull() || sigma <= 0) return image;
  QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage b(a.size(), a.format());
  const int w = a.width();
  for (const int size : boxSizes(sigma)) {
    const int radius = (size - 1) / 2;
    for (int y = 0; y < a.height(); ++y) {
      boxLine(reinterpret_cast<const quint32*>(a.constScanLine(y)), reinterpret_cast<quint32*>(b.scanLine(y)), w, 1,
              radius);
    }
    boxColumns(b, a, radius);
  }
  return a;
}

void CachedBlur::paintSnapshot(QPainter& painter, const QImage& blurred, const QRect& box) {
  painter.save();
  painter.setClipRect(box);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF centre = QRectF(box).center();
  painter.translate(centre);
  painter.scale(kMagnification, kMagnification);
  painter.translate(-centre);
  painter.drawImage(QRectF(box), blurred);
  painter.restore();
}

void CachedBlur::paintEvent(QPaintEvent*) {
  if (_picture.isNull()) return;
  QPainter painter(this);
  if (!_snapshot.isNull() && _snapshotSize != size()) _dropSnapshot();
  if (_snapshot.isNull()) {
    if (!_captureFailed) _scheduleCapture();
    painter.drawImage(rect(), cover(_picture, size()));
    return;
  }
  paintSnapshot(painter, _snapshot, rect());
}

void CachedBlur::_scheduleCapture() {
  if (_captureScheduled) return;
  _captureScheduled = true;
  QPointer<CachedBlur> self(this);
  // After the frame that showed the picture, as a snapshot of what was drawn.
  QTimer::singleShot(0, this, [self] {
    if (self) self->_capture();
  });
}

void CachedBlur::_capture() {
  if (!_captureScheduled || _picture.isNull() || size().isEmpty()) return;
  const double ratio = captureRatio(devicePixelRatioF());
  const QSize pixels(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
  const QImage shot = cover(_picture, pixels);
  if (shot.isNull()) {
    _captureFailed = true;  // not retried until the snapshot is dropped
    return;
  }
  _snapshot = gaussianBlur(shot, kSigma * ratio);
  _snapshotSize = size();
  _snapshotRatio = ratio;
  ++_captures;
  update();
}

void CachedBlur::_dropSnapshot() {
  _snapshot = QImage();
  _snapshotSize = QSize();
  _snapshotRatio = 0;
  _captureScheduled = false;
  _captureFailed = false;
}
