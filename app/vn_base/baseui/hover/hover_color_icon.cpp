/*
 * Switches between two pictures by one flag, _active, and opens a page on a tap. Pointer enter and
 * exit, the tap region and the tap itself all change the flag through setActive(), which repaints
 * only on a real change. Painting asks pictureShown() for the asset and picture() for its image,
 * which is read from disk at first use and then kept in _pictures.
 */
#include "hover_color_icon.h"

#include <QtCore/QPointer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <qcoro/qcorotask.h>

#include <cmath>

#include "asset_paths.h"
#include "kit/box_fit.h"
#include "kit/kit_interaction.h"
#include "overlay/tap_region.h"
#include "text/kit_url_opener.h"
#include "theme_config.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::KitInteraction;

namespace {

constexpr int kPictureBoxHeight = 44;
constexpr int kPicturePadX = 8;
// How long a tapped icon keeps its coloured picture before the browser takes over.
constexpr qint64 kTapShowMs = 100;

// The page opens even when the icon is gone by then (its panel closed on the tap, say); only the
// look needs the icon.
QCoro::Task<> openAfterTap(QString url, std::function<void()> settleLook) {
  // Both parameters are taken by value because they must outlive the caller's stack frame while
  // the coroutine waits.
  co_await vn::toolkit::sleepFor(kTapShowMs);
  settleLook();
  vn::kit::openInBrowser(url);
}

}  // namespace

QString HoverColorIcon::darkDouyinHoverPicture() { return u"assets/images/social_media/douyin_hover_white.png"_s; }

HoverColorIcon::HoverColorIcon(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _interaction = new KitInteraction(this, {.takesTaps = true});
  _interaction->onEnter = [this](QEvent* event) {
    setActive(true);
    if (_options.onEnter) _options.onEnter(event);
  };
  _interaction->onExit = [this](QEvent* event) {
    setActive(false);
    if (_options.onExit) _options.onExit(event);
  };
  _interaction->onTap = [this] { tapped(); };
  new vn::kit::TapRegion(this, {}, [this](const QPoint&) { setActive(false); });
}

HoverColorIcon::~HoverColorIcon() = default;

QString HoverColorIcon::pictureShown() const {
  if (!_active) return _options.normalPicture;
  if (_options.name == u"douyin"_s && PexaThemeConfig::currentThemeMode() == PexaThemeMode::dark) {
    return darkDouyinHoverPicture();
  }
  return _options.hoverPicture;
}

QSize HoverColorIcon::sizeHint() const {
  // A width of 20 gives 36 by 44, and 20.4 is rounded up to give 37. A negative width counts as 0
  // and leaves just the padding.
  return {int(std::ceil(std::max(0.0, _options.pictureWidth))) + 2 * kPicturePadX, kPictureBoxHeight};
}

void HoverColorIcon::setActive(bool active) {
  if (_active == active) return;
  _active = active;
  update();
}

void HoverColorIcon::tapped() {
  setActive(true);
  // The guarded pointer covers an icon deleted during the wait. A living icon goes back to rest
  // even if the pointer is still over it, until the next enter.
  openAfterTap(_options.url, [icon = QPointer(this)] {
    if (icon) icon->setActive(false);
  });
}

const QImage& HoverColorIcon::picture(const QString& asset) {
  auto found = _pictures.constFind(asset);
  if (found != _pictures.constEnd()) return *found;
  QImage image;
  if (!asset.isEmpty()) image = QImageReader(vn::platform::assetPath(asset)).read();
  if (image.isNull()) {
    VnLogger::warning(u"[hover_color_icon] [picture] cannot read \""_s + asset + u"\" of "_s + _options.name);
  }
  // Null images are stored too, so a bad asset is read and logged once per icon. The reference
  // points into the hash and may not survive a later insert; paintEvent therefore drops its first
  // pointer when it asks for another picture.
  return *_pictures.insert(asset, image);
}

void HoverColorIcon::paintEvent(QPaintEvent*) {
  // A hover picture that cannot be read leaves the resting one in place rather than a hole.
  const QImage* shown = &picture(pictureShown());
  if (shown->isNull()) shown = &picture(_options.normalPicture);
  if (shown->isNull() || _options.pictureWidth <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRectF box(kPicturePadX, 0, _options.pictureWidth, height());
  painter.drawImage(vn::kit::fittedRect(vn::kit::BoxFit::fitWidth, shown->size(), box), *shown);
}
