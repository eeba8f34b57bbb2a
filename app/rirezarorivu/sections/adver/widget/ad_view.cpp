#include "ad_view.h"

#include <QtCore/QPointer>
#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <vector>

#include "ad_stores.h"
#include "ad_window_page.h"
#include "app_window_manager.h"
#include "advert_op_utils.h"
#include "close_icon_btn.h"
#include "icon/glyph_icon.h"
#include "image/pexa_image.h"
#include "kit/box_fit.h"
#include "kit/kit_theme.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTextPadding = 8;
constexpr int kCloseMark = 16;
constexpr int kLeadingIconSize = 16;

// The picture box's shadow: black at 0.18, spread 2, blur 16, 4 down.
constexpr double kShadowOpacity = 0.18;
constexpr int kShadowSpread = 2;
constexpr int kShadowBlur = 16;
constexpr int kShadowDown = 4;
// Three box passes of this radius come close to a gaussian of half the blur.
constexpr int kShadowPassRadius = kShadowBlur / 2;
constexpr int kShadowReach = kShadowSpread + 3 * kShadowPassRadius + kShadowDown;

// One pass of a running-sum box blur over rows (`step` 1) or columns (`step` the row length).
void boxBlurPass(std::vector<float>& alpha, int lines, int length, int lineStep, int step, int radius) {
  std::vector<float> line(static_cast<size_t>(length));
  const float width = float(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    float* base = alpha.data() + size_t(l) * size_t(lineStep);
    for (int i = 0; i < length; ++i) line[size_t(i)] = base[size_t(i) * size_t(step)];
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[size_t(i)] : 0.f;
    for (int i = 0; i < length; ++i) {
      base[size_t(i) * size_t(step)] = sum / width;
      const int enter = i + radius + 1;
      const int leave = i - radius;
      if (enter < length) sum += line[size_t(enter)];
      if (leave >= 0) sum -= line[size_t(leave)];
    }
  }
}

// The shadow of a rounded box of `box` size, drawn into an image `kShadowReach` larger on every side.
QImage boxShadowImage(QSize box, qreal radius) {
  const QSize size = box.grownBy(QMargins(kShadowReach, kShadowReach, kShadowReach, kShadowReach));
  QImage shape(size, QImage::Format_Alpha8);
  shape.fill(0);
  {
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QRectF spread = QRectF(QPointF(kShadowReach, kShadowReach + kShadowDown), QSizeF(box))
                              .adjusted(-kShadowSpread, -kShadowSpread, kShadowSpread, kShadowSpread);
    painter.drawRoundedRect(spread, radius + kShadowSpread, radius + kShadowSpread);
  }
  const int w = size.width();
  const int h = size.height();
  std::vector<float> alpha(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = shape.constScanLine(y);
    for (int x = 0; x < w; ++x) alpha[size_t(y) * size_t(w) + size_t(x)] = float(row[x]) / 255.f;
  }
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(alpha, h, w, w, 1, kShadowPassRadius);
    boxBlurPass(alpha, w, h, 1, w, kShadowPassRadius);
  }
  QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int a = qBound(0, qRound(alpha[size_t(y) * size_t(w) + size_t(x)] * kShadowOpacity * 255.f), 255);
      row[x] = qRgba(0, 0, 0, a);
    }
  }
  return shadow;
}

// Draws the shadow of the ad view it lies under; it never takes the pointer.
class AdBoxShadow final : public QWidget {
 public:
  AdBoxShadow(qreal radius, QWidget* parent) : QWidget(parent), _radius(radius) {
    setObjectName(u"adBoxShadow"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QSize box = size().shrunkBy(QMargins(kShadowReach, kShadowReach, kShadowReach, kShadowReach));
    if (box.isEmpty()) return;
    if (_image.isNull() || _imageBox != box) {
      _image = boxShadowImage(box, _radius);
      _imageBox = box;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, _image);
  }

 private:
  qreal _radius;
  QSize _imageBox;
  QImage _image;
};

QCoro::Task<bool> signedIn() {
  // The main window knows its own account; a sub-window asks it.
  if (!AppWindowManager::share().isSubWindow()) co_return SubWindowStoreServices::instance().isLoginSuccess();
  try {
    const bool logined = co_await SubWindowStore::share().getAccountIsLogined();
    co_return logined;
  } catch (const std::exception&) {
    co_return false;
  }
}

QCoro::Task<> askMainWindowToSignIn(AdvertisementInfo ad) {
  try {
    co_await SubWindowStore::share().openLoginPage(ad.adType, ad.advertisementId, ad.bannerId.value_or(0),
                                                   ad.landingUrl, ad.mediaId.value_or(0), ad.positionId.value_or(0),
                                                   ad.target, ad.trackUrl, ad.userId);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[ad_widget] [handleClick] the main window was not asked to sign in: "_s +
                      QString::fromUtf8(error.what()));
  }
}

// After the sign-in check; nothing when the view went away meanwhile. An ad that needs an
// account, clicked while nobody is signed in, waits for the sign-in the click asks for.
QCoro::Task<> openAfterCheck(QPointer<AdView> view, AdvertisementInfo ad, std::function<void()> clicked) {
  const bool needed = AdvertOpUtils::needsSignIn(ad);
  const bool logined = needed ? co_await signedIn() : true;
  if (!view) co_return;
  if (!logined) {
    if (AppWindowManager::share().isSubWindow()) {
      co_await askMainWindowToSignIn(ad);
    } else {
      AdvertOpUtils::keepForSignIn(view.data(), ad);
    }
    co_return;
  }
  AdvertOpUtils::onPressAdvertisement(view.data(), ad);
  if (clicked) clicked();
}

}  // namespace

AdView::AdView(AdWidget::Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _controller(_options.controller ? _options.controller : std::make_shared<AdWidgetController>()) {
  setObjectName(u"adView"_s);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_options.info.title);
  const QPointer<AdView> self(this);
  _controller->attach(
      [self](QWidget*) {
        if (self) self->handleClick();
      },
      [self] {
        if (self) self->handleClose();
      });
  if (_options.styleModel.isText()) {
    buildText();
  } else {
    buildPicture();
  }
}

AdView::~AdView() {
  delete _shadow.data();
  // A controller the owner holds outlives the view; it must not call into it afterwards.
  if (_controller) _controller->detach();
}

void AdView::install() {
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    // An ad window's page builds everything from the window's start arguments.
    if (options.args) return new AdWindowPage(std::move(options), parent);
    return new AdView(std::move(options), parent);
  });
}

QSize AdView::slotSize() const { return _options.styleModel.size(); }

QMargins AdView::padding() const {
  const AdStyleModel& style = _options.styleModel;
  if (style.padding) return *style.padding;
  return style.isText() ? QMargins(kTextPadding, 0, kTextPadding, 0) : QMargins();
}

AdDecoration AdView::decoration() const {
  const AdStyleModel& style = _options.styleModel;
  if (style.decoration) return *style.decoration;
  // The text chip's default is the menu colour of the look in force (0xFF2A2A2B in the dark one),
  // read at every paint so that a switch of look recolours it.
  return style.isText() ? AdDecoration{.color = vn::kit::theme(this).bg4, .radius = 6}
                        : AdDecoration{.color = Qt::transparent, .radius = 6};
}

bool AdView::closeShown() const {
  const AdStyleModel& style = _options.styleModel;
  return style.showCloseIcon || (style.isText() && style.showCloseOnHover && _hovered);
}

void AdView::buildPicture() {
  const QString url = _options.info.mediaUrl.value_or(QString());
  // No picture address: nothing is shown in its place.
  if (url.isEmpty()) return;
  const QSize slot = slotSize();
  const QSize inner = slot.shrunkBy(padding());
  _picture = new PexaImage({.url = url, .width = double(inner.width()), .height = double(inner.height()),
                            .fit = vn::kit::BoxFit::cover},
                           this);
  _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  _close = new CloseIconBtn({.onTap = [this] { _controller->handleClose(); },
                             .iconColor = QColor(Qt::white),
                             .iconSize = _options.styleModel.closeIconSize,
                             .padding = 4,
                             .backgroundColor = QColor::fromRgba(0x190C0C0C),
                             .hoverColor = QColor::fromRgba(0x330C0C0C),
                             .pressedColor = QColor::fromRgba(0x330C0C0C),
                             .radius = 4},
                            this);
  _close->setObjectName(u"adClose"_s);
  _close->setAccessibleName(u"close"_s);
  _close->setVisible(closeShown());
  // A style without a size leaves the size to the page.
  if (!slot.isEmpty()) setFixedSize(slot);
}

void AdView::buildText() {
  _title = new QLabel(this);
  _title->setObjectName(u"adTitle"_s);
  _title->setWordWrap(true);
  _title->setToolTip(_options.info.title);
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  syncTitleColour();
  QFont font = _title->font();
  font.setPixelSize(int(_options.styleModel.textStyle.fontSize));
  _title->setFont(font);
  buildLeading();
  _close = new CloseIconBtn({.onTap = [this] { _controller->handleClose(); },
                             // The look's secondary text: read on the chip in either look.
                             .iconColor = std::nullopt,
                             .iconSize = 8,
                             .padding = 4,
                             .backgroundColor = std::nullopt,
                             .hoverColor = std::nullopt,
                             .pressedColor = std::nullopt,
                             .radius = 4},
                            this);
  _close->setObjectName(u"adClose"_s);
  _close->setAccessibleName(u"close"_s);
  _close->setVisible(closeShown());
  setMinimumHeight(32);
}

void AdView::buildLeading() {
  const AdStyleModel& style = _options.styleModel;
  if (!style.picType) return;
  if (*style.picType == PicType::icon) {
    _leadingIcon = new GlyphIcon({.icon = style.icon, .size = kLeadingIconSize, .color = style.textStyle.color}, this);
    _leadingIcon->setObjectName(u"adLeadingIcon"_s);
    _leadingIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return;
  }
  const QString url = _options.info.mediaUrl.value_or(QString());
  // An ad without a picture leads with nothing.
  if (url.isEmpty() || style.picWidth <= 0 || style.picHeight <= 0) return;
  _leadingPicture = new PexaImage(
      {.url = url, .width = style.picWidth, .height = style.picHeight, .fit = vn::kit::BoxFit::cover}, this);
  _leadingPicture->setObjectName(u"adLeadingPicture"_s);
  _leadingPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect AdView::placeLeading(const QRect& inner) {
  const AdStyleModel& style = _options.styleModel;
  QWidget* leading = _leadingIcon ? static_cast<QWidget*>(_leadingIcon) : static_cast<QWidget*>(_leadingPicture);
  if (!leading) return inner;
  const QSize size = _leadingIcon ? QSize(kLeadingIconSize, kLeadingIconSize)
                                  : QSizeF(style.picWidth, style.picHeight).toSize();
  const QMargins& pad = style.picPadding;
  const int top = inner.top() + pad.top() + (inner.height() - pad.top() - pad.bottom() - size.height()) / 2;
  leading->setGeometry(inner.left() + pad.left(), top, size.width(), size.height());
  if (_leadingPicture) {
    QPainterPath round;
    round.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
    _leadingPicture->setMask(QRegion(round.toFillPolygon().toPolygon()));
  }
  return inner.adjusted(pad.left() + size.width() + pad.right(), 0, 0, 0);
}

QSize AdView::sizeHint() const {
  if (_options.styleModel.isText()) {
    const int lineHeight = QFontMetrics(_title->font()).lineSpacing();
    return {240, std::max(32, maxLines() * lineHeight + 8)};
  }
  return _picture ? slotSize() : QSize(0, 0);
}

void AdView::placeChildren() {
  if (_picture) {
    const QRect box = rect().marginsRemoved(padding());
    _picture->setGeometry(box);
    // The picture's corners are round.
    QPainterPath round;
    round.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box.size())), 8, 8);
    _picture->setMask(QRegion(round.toFillPolygon().toPolygon()));
    const QMargins margin = _options.styleModel.closeMargin.value_or(QMargins(0, 8, 8, 0));
    const QSize closeSize = _close->sizeHint();
    _close->setGeometry(box.right() + 1 - margin.right() - closeSize.width(), box.top() + margin.top(),
                        closeSize.width(), closeSize.height());
    _close->raise();
  }
  if (_title) {
    const int closeSpace = closeShown() ? 8 + kCloseMark : 0;
    const QMargins pad = padding();
    const QRect row = rect().adjusted(pad.left(), pad.top(), -pad.right(), -pad.bottom());
    const QRect inner = placeLeading(row.adjusted(0, 0, -closeSpace, 0));
    const QFontMetrics metrics(_title->font());
    // As many lines as the style allows and the slot holds (the search field's holds one), broken
    // where the text engine breaks them, the last ending in an ellipsis when the title goes on.
    const int lines = std::max(1, std::min(maxLines(), inner.height() / std::max(1, metrics.lineSpacing())));
    const QString& title = _options.info.title;
    QTextLayout layout(title, _title->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    QStringList shown;
    int used = 0;
    while (int(shown.size()) < lines - 1) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(inner.width());
      shown << title.mid(line.textStart(), line.textLength()).trimmed();
      used = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QString rest = title.mid(used).trimmed();
    if (!rest.isEmpty()) shown << metrics.elidedText(rest, Qt::ElideRight, inner.width());
    _title->setWordWrap(false);
    _title->setText(shown.join(u'\n'));
    _title->setGeometry(inner);
    _title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    _close->setGeometry(row.right() + 1 - kCloseMark, row.top() + (row.height() - kCloseMark) / 2, kCloseMark,
                        kCloseMark);
  }
}

int AdView::maxLines() const { return std::max(1, _options.styleModel.maxLines.value_or(2)); }

void AdView::resizeEvent(QResizeEvent*) {
  placeChildren();
  placeShadow();
}

void AdView::moveEvent(QMoveEvent*) { placeShadow(); }

void AdView::showEvent(QShowEvent*) { placeShadow(); }

void AdView::hideEvent(QHideEvent*) {
  if (_shadow) _shadow->hide();
}

bool AdView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A view handed to another page takes its shadow along; one raised or lowered keeps it under it.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::ZOrderChange) placeShadow();
  return handled;
}

bool AdView::wantsShadow() const {
  // Only the picture box of the default look casts one; a style's own decoration replaces it.
  return _options.showBoxShadow && _picture != nullptr && !_options.styleModel.decoration;
}

void AdView::placeShadow() {
  if (!wantsShadow()) return;
  QWidget* page = parentWidget();
  if (page == nullptr || isWindow()) {
    if (_shadow) _shadow->hide();
    return;
  }
  if (!_shadow) {
    _shadow = new AdBoxShadow(decoration().radius, page);
  } else if (_shadow->parentWidget() != page) {
    _shadow->setParent(page);
  }
  _shadow->setGeometry(geometry().marginsAdded(QMargins(kShadowReach, kShadowReach, kShadowReach, kShadowReach)));
  _shadow->stackUnder(this);
  _shadow->setVisible(isVisibleTo(page) && !_closed);
}

void AdView::syncTitleColour() {
  if (_title == nullptr) return;
  // Without a colour of its own the title is white on the dark look's chip and takes the main text
  // colour on the light look's white one; read again at every paint, as the box is, so that a
  // switch of look recolours both.
  const PexaThemeExtension& look = vn::kit::theme(this);
  const QColor colour = _options.styleModel.textStyle.color.value_or(vn::kit::isDark(this) ? look.white : look.text1);
  if (_title->palette().color(QPalette::WindowText) == colour) return;
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, colour);
  _title->setPalette(palette);
}

void AdView::paintEvent(QPaintEvent*) {
  syncTitleColour();
  const AdDecoration look = decoration();
  if (look.color.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look.color);
  painter.drawRoundedRect(QRectF(rect()), look.radius, look.radius);
}

void AdView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _controller->handleClick(this);
}

void AdView::enterEvent(QEnterEvent*) { setHovered(true); }

void AdView::leaveEvent(QEvent*) { setHovered(false); }

void AdView::setHovered(bool hovered) {
  _hovered = hovered;
  if (!_title || _close->isVisibleTo(this) == closeShown()) return;
  _close->setVisible(closeShown());
  // The title gives the close its room back, or makes room for it.
  placeChildren();
}

void AdView::handleClick() {
  const AdvertisementInfo& ad = _options.info;
  AdverTrackLogUtils::setTrackLog(ad.adType, QString::number(ad.advertisementId), std::nullopt, true);
  QCoro::Task<> opening = openAfterCheck(QPointer<AdView>(this), ad, _options.clickPicCallBack);
  Q_UNUSED(opening);
}

void AdView::handleClose() {
  if (_options.clickCloseIconCallBack) {
    _options.clickCloseIconCallBack();
    return;
  }
  _closed = true;
  hide();
}
