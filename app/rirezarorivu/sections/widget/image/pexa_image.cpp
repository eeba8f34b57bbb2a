#include "image/pexa_image.h"

#include <QtGui/QPainter>

#include <cmath>

#include "asset_paths.h"
#include "image/image_loading_indicator_p.h"
#include "image/pexa_image_cache.h"
#include "image/tinted_svg.h"
#include "kit/kit_theme.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kErrorIconSize = 48;

// The default error placeholder: a `fill2` box with the unsupported-picture icon in `text3`.
class BrokenImagePlaceholder final : public QWidget {
 public:
  // Mouse events pass through to the PexaImage below, so clicks work there as on a picture.
  explicit BrokenImagePlaceholder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.fillRect(rect(), colors.fill2);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a box smaller than 48 the offset turns negative and the icon is cut evenly on both sides:
    // a width of 40 gives (40 - 48) / 2 = -4.
    const QRectF icon(QPointF((width() - kErrorIconSize) / 2, (height() - kErrorIconSize) / 2),
                      QSizeF(kErrorIconSize, kErrorIconSize));
    vn::widget::paintTintedSvg(painter, icon, vn::platform::assetPath(u"assets/images/ic_image_broken.svg"_s),
                               colors.text3);
  }
};

}  // namespace

PexaImage::PexaImage(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  if (_options.errorPlaceholder != nullptr) {
    _options.errorPlaceholder->setParent(this);
    _options.errorPlaceholder->hide();
  }
  load();
}

PexaImage::~PexaImage() = default;

bool PexaImage::isOnlineImage(const QString& url) {
  const QString scheme = QUrl(url).scheme();
  return scheme == u"http"_s || scheme == u"https"_s;
}

void PexaImage::preload(const QString& url, const QWidget*) {
  if (!isOnlineImage(url)) return;
  VnLogger::debug(u"[PexaImage] image preload, url: "_s + url);
  PexaImageCache::instance().load(QUrl(url));
}

void PexaImage::setOptions(Options options) {
  if (options.errorPlaceholder != _options.errorPlaceholder) {
    if (_standIn == _options.errorPlaceholder) _standIn = nullptr;
    delete _options.errorPlaceholder;
    if (options.errorPlaceholder != nullptr) {
      options.errorPlaceholder->setParent(this);
      options.errorPlaceholder->hide();
    }
  }
  const bool changedUrl = options.url != _options.url;
  _options = std::move(options);
  if (changedUrl) {
    load();
  } else if (_phase == Phase::failed) {
    // Same address, but the placeholder may have been swapped, so the error look is set up again
    // with the new options.
    showError();
  }
  updateGeometry();
  update();
}

void PexaImage::load() {
  // Raised for assets and cached pictures as well, so that a fetch still running for an earlier
  // address cannot replace them.
  const quint64 generation = ++_generation;
  if (isOnlineImage(_options.url)) {
    if (std::optional<QImage> cached = PexaImageCache::instance().cached(QUrl(_options.url))) {
      showPicture(std::move(*cached));
      return;
    }
    // With gapless set, a picture already shown stays until the new one arrives or fails; after an
    // error or during a first load the indicator appears as usual.
    if (!(_options.gapless && _phase == Phase::shown)) {
      _phase = Phase::loading;
      _picture = {};
      setStandIn(new vn::widget::ImageLoadingIndicator(this));
    }
    fetch(generation, _options.url);
    return;
  }
  const QImage asset(vn::platform::assetPath(_options.url));
  if (asset.isNull()) {
    showError();
  } else {
    showPicture(asset);
  }
}

QCoro::Task<> PexaImage::fetch(quint64 generation, QString url) {
  QPointer<PexaImage> self(this);
  // Temporaries stay out of co_await expressions: GCC 12 may destroy them twice.
  const QUrl address(url);
  std::optional<QImage> image = co_await PexaImageCache::instance().load(address);
  // The pointer is tested first, since the widget may be gone by now. If address A was started as
  // generation 1 and B as 2, A's late result finds 1 != 2 and is ignored.
  if (!self || self->_generation != generation) co_return;
  if (image) {
    showPicture(std::move(*image));
  } else {
    showError();
  }
}

void PexaImage::showPicture(QImage picture) {
  _phase = Phase::shown;
  _picture = std::move(picture);
  setStandIn(nullptr);
  updateGeometry();
  update();
}

void PexaImage::showError() {
  _phase = Phase::failed;
  _picture = {};
  if (_options.errorPlaceholder != nullptr) {
    setStandIn(_options.errorPlaceholder);
  } else {
    setStandIn(new BrokenImagePlaceholder(this));
  }
  update();
}

void PexaImage::setStandIn(QWidget* standIn) {
  if (_standIn == standIn) return;
  if (_standIn) {
    // The caller's placeholder is only hidden, as it may be needed for the next error; the
    // indicator and the default placeholder are made anew each time and so deleted.
    if (_standIn == _options.errorPlaceholder) {
      _standIn->hide();
    } else {
      delete _standIn;
    }
  }
  _standIn = standIn;
  if (_standIn) {
    placeStandIn();
    _standIn->show();
  }
}

void PexaImage::placeStandIn() {
  if (!_standIn) return;
  if (_phase == Phase::loading) {
    const QSize size = _standIn->sizeHint();
    _standIn->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
  } else {
    _standIn->setGeometry(rect());
  }
}

void PexaImage::resizeEvent(QResizeEvent*) { placeStandIn(); }

QSize PexaImage::sizeHint() const {
  // Each side falls back to the picture's own size separately: a 200 by 100 pixel picture at
  // device pixel ratio 2 counts as 100 by 50, and with only a width of 80 given the hint is 80 by
  // 50.
  const QSizeF natural = _picture.isNull() ? QSizeF(0, 0) : _picture.deviceIndependentSize();
  const double width = _options.width.value_or(natural.width());
  const double height = _options.height.value_or(natural.height());
  return {int(std::ceil(width)), int(std::ceil(height))};
}

void PexaImage::paintEvent(QPaintEvent*) {
  if (_phase != Phase::shown || _picture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipRect(rect());
  const QRectF target = vn::kit::fittedRect(_options.fit.value_or(vn::kit::BoxFit::scaleDown),
                                             _picture.deviceIndependentSize(), QRectF(rect()));
  painter.drawImage(target, _picture);
}
