#include "social_media_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "global.h"
#include "hover/hover_color_icon.h"
#include "install_settings.h"
#include "kit/kit_animation.h"
#include "kit/kit_paint.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pexa_theme_function.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRowWidth = 320;
constexpr int kRowHeight = 44;
constexpr int kIconGap = 8;
constexpr qint64 kRestMs = 300;
constexpr int kBubbleLeft = 60;
constexpr int kBubbleUp = 184;
constexpr int kQrSide = 120;
constexpr int kBubblePadding = 12;
constexpr double kBubbleRadius = 8;
constexpr qint64 kBubbleFadeMs = 200;

const QString kSocialFolder = u"assets/images/social_media/"_s;

SocialMediaDataItemModel networkItem(const QString& name, QString title, QString subtitle, bool withQr, double width) {
  SocialMediaDataItemModel model;
  model.name = name;
  model.icon = kSocialFolder + name + u".png"_s;
  model.hoverIcon = kSocialFolder + name + u"_hover.png"_s;
  model.qrImage = withQr ? kSocialFolder + name + u"_qrcode.png"_s : QString();
  model.link = vn::platform::installSetting(u"account_centre"_s, name + u"_link"_s);
  model.title = std::move(title);
  model.subtitle = std::move(subtitle);
  model.iconWidth = width;
  return model;
}

// The bubble's card: the popover colour with round corners (its shadow is the entry's).
class QrBubble final : public QWidget {
 public:
  explicit QrBubble(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    vn::kit::fillRoundedRect(painter, QRectF(rect()), kBubbleRadius, PexaThemeFunction::theme(this).bg5);
  }
};

QLabel* bubbleLine(QWidget* parent, const QString& value, const QColor& color) {
  auto* label = new QLabel(value, parent);
  QFont font = label->font();
  font.setPixelSize(12);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

QList<SocialMediaDataItemModel> SocialMediaWidget::domesticItems() {
  const AppLocalizations& texts = l10n();
  const QString followUs = texts.socialMediaFollowUs();
  return {networkItem(u"weibo"_s, texts.socialMediaWeiboTil(), followUs, true, 20),
          networkItem(u"douyin"_s, texts.socialMediaDouyinTil(), followUs, true, 20),
          networkItem(u"xiaohongshu"_s, texts.socialMediaXiaohongshuTil(), followUs, true, 36),
          networkItem(u"bilibili"_s, texts.socialMediaBilibiliTil(), followUs, true, 20),
          networkItem(u"kuaishou"_s, texts.socialMediaKuaishouTil(), followUs, true, 20)};
}

QList<SocialMediaDataItemModel> SocialMediaWidget::internationalItems() {
  const QString followUs = l10n().socialMediaFollowUs();
  QList<SocialMediaDataItemModel> networks;
  for (const QString& name : {u"youtube"_s, u"discord"_s, u"facebook"_s, u"ins"_s, u"x"_s}) {
    networks << networkItem(name, QString(), followUs, false, 20);
  }
  return networks;
}

QPoint SocialMediaWidget::bubbleOrigin(QPoint iconTopLeft) {
  return iconTopLeft - QPoint(kBubbleLeft, kBubbleUp);
}

SocialMediaWidget::SocialMediaWidget(QWidget* parent) : SocialMediaWidget(Global::isInternational(), parent) {}

SocialMediaWidget::SocialMediaWidget(bool international, QWidget* parent)
    : QWidget(parent), _international(international), _items(international ? internationalItems() : domesticItems()) {
  setFixedSize(kRowWidth, kRowHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kIconGap);
  row->addStretch(1);
  for (qsizetype i = 0; i < _items.size(); ++i) {
    SocialMediaDataItemModel& model = _items[i];
    HoverColorIcon::Options options{.url = model.link,
                                    .name = model.name,
                                    .normalPicture = model.icon,
                                    .hoverPicture = model.hoverIcon,
                                    .pictureWidth = model.iconWidth,
                                    .onEnter = {},
                                    .onExit = {}};
    if (!_international) {
      const int index = int(i);
      options.onEnter = [this, index](QEvent*) { pointerEntered(index); };
      options.onExit = [this](QEvent*) { pointerLeft(); };
    }
    auto* icon = new HoverColorIcon(std::move(options), this);
    icon->setObjectName(model.name);
    model.key = icon;
    row->addWidget(icon);
  }
  row->addStretch(1);
  _fade = std::make_unique<vn::kit::KitAnimation>(kBubbleFadeMs, vn::kit::KitAnimation::easeInOut(), [this] {
    if (_entry) _entry->setOpacity(_fade->curved());
  });
}

SocialMediaWidget::~SocialMediaWidget() {
  _timer.reset();
  _fade.reset();
  _entry.reset();
}

QWidget* SocialMediaWidget::bubble() const { return _entry && _entry->isInserted() ? _entry->widget() : nullptr; }

const SocialMediaDataItemModel* SocialMediaWidget::bubbleItem() const {
  if (bubble() == nullptr || _bubbleIndex < 0 || _bubbleIndex >= _items.size()) return nullptr;
  return &_items[_bubbleIndex];
}

void SocialMediaWidget::pointerEntered(int index) {
  dismiss();
  // Only one timer waits at a time: the new one replaces whatever was pending.
  _timer = vn::toolkit::singleShot(kRestMs, [this, index] {
    _timer.reset();
    const SocialMediaDataItemModel& model = _items[index];
    if (model.key && model.key->isVisible()) showQrcodeView(model);
  });
}

void SocialMediaWidget::pointerLeft() {
  _timer = vn::toolkit::singleShot(kRestMs, [this] {
    _timer.reset();
    dismiss();
  });
}

QWidget* SocialMediaWidget::overlayContext() const {
  // The root context's overlay; a row shown outside the main window's pages uses its own window's.
  QWidget* context = Global::appContextOrNull();
  return context != nullptr ? context : window();
}

void SocialMediaWidget::showQrcodeView(const SocialMediaDataItemModel& model) {
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(overlayContext());
  if (overlay == nullptr) return;
  int index = -1;
  for (qsizetype i = 0; i < _items.size(); ++i) {
    if (_items[i].name == model.name) index = int(i);
  }
  if (index < 0) return;
  const SocialMediaDataItemModel& shown = _items[index];
  // The icon's corner in the overlay's coordinates; the origin when it is not laid out.
  const std::optional<QRect> iconBox = shown.key ? vn::kit::rectInOverlay(shown.key, overlay) : std::nullopt;
  _bubbleOrigin = bubbleOrigin(iconBox ? iconBox->topLeft() : QPoint());
  _bubbleIndex = index;
  if (_entry && _entry->isInserted()) {
    // Shown already: the same entry with the new content.
    _entry->remove();
  } else {
    _entry = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* parent) {
      if (_bubbleIndex < 0 || _bubbleIndex >= _items.size()) return new QWidget(parent);
      return buildBubble(parent, _items[_bubbleIndex]);
    });
    _entry->setShadows({vn::kit::KitBoxShadow{QColor(0, 0, 0, 51), QPointF(), 10, 2}}, kBubbleRadius);
  }
  _entry->setLayout([this](const QSize&, QWidget* widget) { return QRect(_bubbleOrigin, widget->sizeHint()); });
  _fade->setValue(0);
  _entry->setOpacity(0);
  overlay->insert(*_entry);
  _fade->forward();
}

QWidget* SocialMediaWidget::buildBubble(QWidget* parent, const SocialMediaDataItemModel& model) {
  auto* card = new QrBubble(parent);
  card->setObjectName(u"socialMediaBubble"_s);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(kBubblePadding, kBubblePadding, kBubblePadding, kBubblePadding);
  column->setSpacing(0);
  auto* qr = new QLabel(card);
  qr->setObjectName(u"qr"_s);
  qr->setFixedSize(kQrSide, kQrSide);
  qr->setScaledContents(true);
  qr->setPixmap(QPixmap(vn::platform::assetPath(model.qrImage)));
  column->addWidget(qr, 0, Qt::AlignHCenter);
  column->addSpacing(8);
  const QColor secondary = PexaThemeFunction::theme(card).text2;
  QLabel* title = bubbleLine(card, model.title, secondary);
  title->setObjectName(u"title"_s);
  column->addWidget(title);
  QLabel* subtitle = bubbleLine(card, model.subtitle, secondary);
  subtitle->setObjectName(u"subtitle"_s);
  column->addWidget(subtitle);
  card->resize(card->sizeHint());
  new vn::kit::TapRegion(card, {}, [this](const QPoint&) { dismiss(); });
  return card;
}

void SocialMediaWidget::dismiss() {
  if (_entry && _entry->isInserted()) _entry->remove();
  _bubbleIndex = -1;
}
