#include "device_last_remote_image_widget.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsEffect>

#include <algorithm>
#include <cmath>

#include "asset_paths.h"
#include "image/pexa_image.h"
#include "kit/kit_theme.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One pass of a box blur of radius `r` along rows (`horizontal`) or columns, on premultiplied ARGB.
void boxPass(QImage& image, int r, bool horizontal) {
  const int w = image.width();
  const int h = image.height();
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  QList<QRgb> line(length);
  for (int l = 0; l < lines; ++l) {
    const auto at = [&](int i) -> QRgb& {
      return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? l : i))[horizontal ? i : l];
    };
    for (int i = 0; i < length; ++i) line[i] = at(i);
    for (int i = 0; i < length; ++i) {
      int a = 0, red = 0, green = 0, blue = 0, n = 0;
      for (int k = std::max(0, i - r); k <= std::min(length - 1, i + r); ++k) {
        const QRgb p = line[k];
        a += qAlpha(p);
        red += qRed(p);
        green += qGreen(p);
        blue += qBlue(p);
        ++n;
      }
      at(i) = qRgba(red / n, green / n, blue / n, a / n);
    }
  }
}

}  // namespace

// Draws the picture grey (its luminance, as a white colour blend gives) at 0.6 for an offline
// host, and blurred while asked: three box passes of radius 1 come close to a Gaussian of 1.6.
class DeviceLastRemoteImageWidget::PictureEffect final : public QGraphicsEffect {
 public:
  explicit PictureEffect(QObject* parent) : QGraphicsEffect(parent) {}
  bool grey = false;
  bool blur = false;

 protected:
  void draw(QPainter* painter) override {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (grey) {
      for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          const int g = qGray(row[x]);
          row[x] = qRgba(std::min(g, qAlpha(row[x])), std::min(g, qAlpha(row[x])), std::min(g, qAlpha(row[x])),
                         qAlpha(row[x]));
        }
      }
    }
    if (blur) {
      // Box width sqrt(12 * sigma^2 / 3 + 1), about 3 for sigma 1.6: radius 1.
      for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, 1, true);
        boxPass(image, 1, false);
      }
    }
    const QTransform previous = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(grey ? 0.6 : 1.0);
    painter->drawImage(offset, image);
    painter->setWorldTransform(previous);
  }
};

// The black veil over a picture.
class DeviceLastRemoteImageWidget::Veil final : public QWidget {
 public:
  Veil(double opacity, QWidget* parent) : QWidget(parent), _opacity(opacity) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(_opacity * 255))));
  }

 private:
  double _opacity;
};

DeviceLastRemoteImageWidget::DeviceLastRemoteImageWidget(std::shared_ptr<VNHost> host, bool blur, bool hideWallpaper,
                                                         QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _blur(blur), _online(onlineStyle(*_host)),
      _hasPicture(hasBackgroundImage(*_host, hideWallpaper)) {
  setObjectName(u"deviceLastRemoteImage"_s);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!_hasPicture) return;
  _picture = new PexaImage({.url = _host->backgroundImageUrl(), .fit = vn::kit::BoxFit::cover}, this);
  _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  _effect = new PictureEffect(_picture);
  _effect->grey = !_online;
  _effect->blur = _blur;
  _picture->setGraphicsEffect(_effect);
  _veil = new Veil(veilOpacity(), this);
}

DeviceLastRemoteImageWidget::~DeviceLastRemoteImageWidget() = default;

bool DeviceLastRemoteImageWidget::onlineStyle(const VNHost& host) { return host.fcStateInfo.has_value() || host.isOnline(); }

bool DeviceLastRemoteImageWidget::hasBackgroundImage(const VNHost& host, bool hideWallpaper) {
  return !hideWallpaper && !host.backgroundImageUrl().isEmpty();
}

bool DeviceLastRemoteImageWidget::isBlurred() const { return _blur && _hasPicture; }

double DeviceLastRemoteImageWidget::veilOpacity() const {
  if (!_hasPicture) return 0;
  return _online ? 0.12 : 0.16;
}

double DeviceLastRemoteImageWidget::pictureOpacity() const {
  if (!_hasPicture) return 0;
  return _online ? 1.0 : 0.6;
}

void DeviceLastRemoteImageWidget::setBlur(bool blur) {
  if (_blur == blur) return;
  _blur = blur;
  if (_effect != nullptr) {
    _effect->blur = blur;
    _effect->update();
  }
}

void DeviceLastRemoteImageWidget::resizeEvent(QResizeEvent*) {
  if (_picture != nullptr) _picture->setGeometry(rect());
  if (_veil != nullptr) _veil->setGeometry(rect());
}

void DeviceLastRemoteImageWidget::paintEvent(QPaintEvent*) {
  if (_hasPicture) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Alignment units: (-1, -1) is the top left, (1, 1) the bottom right.
  const auto point = [this](double ax, double ay) {
    return QPointF((ax + 1) / 2 * width(), (ay + 1) / 2 * height());
  };
  QLinearGradient gradient = _online ? QLinearGradient(point(-0.99, 0.17), point(0.99, -0.17))
                                     : QLinearGradient(point(0.99, -0.17), point(-0.99, 0.17));
  gradient.setColorAt(0, _online ? vn::kit::theme(this).primaryPressed : QColor::fromRgba(kOfflineFrom));
  gradient.setColorAt(1, QColor::fromRgba(_online ? kOnlineTo : kOfflineTo));
  painter.fillRect(rect(), gradient);
  static const QImage asset = QImageReader(vn::platform::assetPath(QString::fromLatin1(kPlaceholderAsset))).read();
  if (!asset.isNull()) painter.drawImage(QPointF(0, 0), asset);
}
