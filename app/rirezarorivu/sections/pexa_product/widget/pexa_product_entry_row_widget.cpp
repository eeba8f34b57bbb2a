/*
 * Draws the product tiles shown for a remote or local host, their hover cards, and the two action
 * rows for this PC. buildGridItems() nests the parts: a sync wrapper rebuilds on host changes, a
 * live tile inside it rebuilds when the has-ever-enabled flag changes, and the innermost tile
 * paints itself and runs the tap. Side effects such as dialogs, tracking and syncing go through
 * PexaProductEntryServices, a set of replaceable functions whose gaps are filled by resolved().
 * Hover cards are children of the window rather than of the tile, so the tip that shows one must
 * also remove it.
 */
#include "pexa_product_entry_row_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "bool_value_notifier.h"
#include "device_detail_section_widget.h"
#include "fnc_view_model.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "pexa_product_parts.h"
#include "qfl_network_dialog.h"
#include "qfl_network_view_model.h"
#include "theme_utils.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPexaTileWidth = 110;
constexpr int kPexaTileHeight = 64;

}  // namespace

// ---- card -------------------------------------------------------------------------------------

PexaProductHoverCard::PexaProductHoverCard(QString title, QString description, QString imagePath, int glyph,
                                           QWidget* parent)
    : QWidget(parent), _title(std::move(title)), _image(std::move(imagePath)), _glyph(glyph) {
  setObjectName(u"PexaProductHoverCard"_s);
  // The card may lie over the tile that opened it. If it took mouse events, the tile would get a
  // leave event and hide the card again.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(PexaProductHoverTip::kCardWidth);
  auto* column = new QVBoxLayout(this);
  // The top margin reserves the picture area that paintEvent() fills, so the labels start 12
  // pixels below it.
  column->setContentsMargins(12, PexaProductHoverTip::kImageHeight + 12, 12, 14);
  column->setSpacing(6);
  auto* title_ = new QLabel(_title, this);
  title_->setObjectName(u"hoverCardTitle"_s);
  title_->setWordWrap(true);
  title_->setStyleSheet(u"color: #1D2129; font-size: 14px; font-weight: 600;"_s);
  auto* text = new QLabel(description, this);
  text->setObjectName(u"hoverCardText"_s);
  text->setWordWrap(true);
  text->setStyleSheet(u"color: #4E5969; font-size: 12px;"_s);
  column->addWidget(title_);
  column->addWidget(text);
  // The wrapped texts decide the height at the card's fixed width.
  title_->ensurePolished();
  // Polishing applies the style sheet fonts now; without it heightForWidth() would measure the
  // default font and the fixed height could cut the text.
  text->ensurePolished();
  const QMargins m = column->contentsMargins();
  const int inner = PexaProductHoverTip::kCardWidth - m.left() - m.right();
  // Adds up what the layout will stack: picture area and top margin, title, a gap of 6,
  // description, bottom margin of 14. Both texts are measured at the card width less 24 for the
  // side margins.
  const int height = m.top() + title_->heightForWidth(inner) + column->spacing() + text->heightForWidth(inner) + m.bottom();
  setFixedHeight(height);
}

void PexaProductHoverCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1 pixel border on whole pixels, so it is neither blurred nor
  // cut at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(QColor::fromRgb(0xE5, 0xE6, 0xEB), 1));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(box, 8, 8);
  // The picture area in the placeholder colour; the picture covers it when one is readable.
  const QRectF picture(box.left() + 1, box.top() + 1, box.width() - 2, PexaProductHoverTip::kImageHeight);
  QPainterPath clip;
  clip.addRoundedRect(picture, 7, 7);
  // The clip rounds the corners of whatever is drawn into the picture area; restore() below lifts
  // it again.
  painter.save();
  painter.setClipPath(clip);
  painter.fillRect(picture, QColor::fromRgb(0xE8, 0xF3, 0xFF));
  QImage image;
  // A missing or unreadable file yields a null image, which leads to the glyph below, or to the
  // plain placeholder when the glyph is 0.
  if (!_image.isEmpty()) image = QImageReader(_image).read();
  if (!image.isNull()) {
    // Expanding fills the whole area and lets one side overflow. Drawing starts at the top left,
    // so the clip cuts the surplus at the right or the bottom.
    const QImage covered = image.scaled(picture.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(picture.topLeft(), covered);
  } else if (_glyph != 0) {
    const qreal side = 72;
    PexaIconFonts::paint(painter, QRectF(picture.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                         PexaIconData(_glyph), QColor::fromRgb(0x16, 0x5D, 0xFF));
  }
  painter.restore();
}

// ---- hover tip --------------------------------------------------------------------------------

PexaProductHoverTip::PexaProductHoverTip(QWidget* child, QString title, QString description, QString imagePath,
                                         int glyph, bool enabled, QWidget* parent)
    : QWidget(parent),
      _title(std::move(title)),
      _description(std::move(description)),
      _image(std::move(imagePath)),
      _glyph(glyph),
      _enabled(enabled) {
  setObjectName(u"PexaProductHoverTip"_s);
  setAttribute(Qt::WA_Hover);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The tip takes the child over, so callers can create it without a parent.
  child->setParent(this);
  layout->addWidget(child);
}

PexaProductHoverTip::~PexaProductHoverTip() {
  // The card belongs to the window, so destroying the tip would otherwise leave it on screen.
  if (_card) _card->deleteLater();
}

// Places the card left of the tile with the bottom edges aligned, or centred above the tile when
// there is no room on the left, then clamps it to the window. With a card 240 wide, a gap of 8, no
// insets and h = 200, a 110 by 64 tile at (300, 200) gives (52, 64). The same tile at x = 100
// would give left = -148, so the card moves above: left = 100 - 65 = 35, and top = -8 is clamped
// to 8.
QPoint PexaProductHoverTip::_updatePosition(const QRect& tile, const QSize& screen, const QMargins& insets, int h) {
  int left = tile.left() - kCardWidth - kGap;
  int top = tile.top() + tile.height() - h;
  if (left < insets.left() + kGap) {
    left = tile.left() + (tile.width() - kCardWidth) / 2;
    top = tile.top() - h - kGap;
  }
  if (top < insets.top() + kGap) {
    top = insets.top() + kGap;
  } else if (top > screen.height() - h - insets.bottom() - kGap) {
    top = screen.height() - h - insets.bottom() - kGap;
  }
  // When the window is narrower than the card and its margins the bounds cross; the left one wins.
  const int lowest = insets.left() + kGap;
  const int highest = screen.width() - kCardWidth - insets.right() - kGap;
  // The nested min and max stay defined when the bounds cross, which std::clamp does not allow.
  // With a window 200 wide, a card of 240 and a gap of 8, highest is -48 and lowest is 8, so left
  // becomes 8.
  left = std::max(lowest, std::min(left, highest));
  return {left, top};
}

// Turning the tip off removes a card that is showing or pending. Turning it on shows nothing until
// the mouse enters again.
void PexaProductHoverTip::setEnabledTip(bool enabled) {
  if (_enabled && !enabled) _hideTip();
  _enabled = enabled;
}

void PexaProductHoverTip::enterEvent(QEnterEvent* event) {
  if (_enabled) _showTip();
  QWidget::enterEvent(event);
}

void PexaProductHoverTip::leaveEvent(QEvent* event) {
  _hideTip();
  QWidget::leaveEvent(event);
}

// Hiding the tile does not hide the card, which is the window's child, so it has to be taken down
// here too.
void PexaProductHoverTip::hideEvent(QHideEvent* event) {
  _hideTip();
  QWidget::hideEvent(event);
}

void PexaProductHoverTip::_showTip() {
  _visible = true;
  // The number ties each delayed step to one hover. Enter, leave and enter again give 1, 2 and 3:
  // the first timer still holds 1 and gives up, although _visible is true again.
  const int generation = ++_generation;
  if (_card) _card->deleteLater();
  _card.clear();
  QPointer<PexaProductHoverTip> self(this);
  // Building the card waits for the next turn of the event loop, and the state is checked anew
  // there because the mouse may have left or the tip been disabled meanwhile.
  QTimer::singleShot(0, this, [self, generation] {
    if (!self || !self->_visible || self->_generation != generation || !self->_enabled) return;
    if (self->width() <= 0 || self->height() <= 0) return;
    QWidget* root = self->window();
    if (root == nullptr) return;
    // The card is placed inside the window, so the tile's rectangle has to be in window
    // coordinates as well.
    const QRect tile(self->mapTo(root, QPoint(0, 0)), self->size());
    const QMargins insets = root->contentsMargins();
    auto* card = new PexaProductHoverCard(self->_title, self->_description, self->_image, self->_glyph, root);
    // The first position uses the estimated height; the second timer moves the card once its real
    // height is read, if the two differ by a pixel or more.
    card->move(_updatePosition(tile, root->size(), insets, kEstimatedHeight));
    card->show();
    card->raise();
    self->_card = card;
    QTimer::singleShot(0, self, [self, generation, tile, insets, root] {
      // root is captured as a plain pointer. The card is its child and goes with it, so a live
      // _card means root still exists.
      if (!self || !self->_visible || self->_generation != generation || !self->_card) return;
      const int real = self->_card->height();
      if (std::abs(real - kEstimatedHeight) >= 1) self->_card->move(_updatePosition(tile, root->size(), insets, real));
    });
  });
}

void PexaProductHoverTip::_hideTip() {
  _visible = false;
  // Raising the number cancels a card that was scheduled but not yet built, as well as the pending
  // correction of its position.
  ++_generation;
  if (_card) _card->deleteLater();
  _card.clear();
}

// ---- tile -------------------------------------------------------------------------------------

class PexaProductEntryItemWidget::Body final : public QWidget {
 public:
  Body(const Options& options, QWidget* parent) : QWidget(parent), _options(options) {
    setObjectName(u"pexaProductTileBody"_s);
    // With this attribute the widget repaints when the mouse enters or leaves, which the
    // underMouse() fill in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kPexaTileWidth, kPexaTileHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The tiles beside it follow the look; so does this one.
    const bool dark = ThemeUtils::isDarkMode(this);
    const QColor ink = dark ? QColor::fromRgb(0xE5, 0xE6, 0xEB) : QColor::fromRgb(0x1D, 0x21, 0x29);
    const QColor fill = dark ? (underMouse() ? QColor::fromRgb(0x3A, 0x3A, 0x3D) : QColor::fromRgb(0x2B, 0x2B, 0x2E))
                             : (underMouse() ? QColor::fromRgb(0xF2, 0xF3, 0xF5) : QColor(Qt::white));
    painter.setPen(QPen(dark ? QColor::fromRgb(0x3A, 0x3A, 0x3D) : QColor::fromRgb(0xE5, 0xE6, 0xEB), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 8, 8);
    const qreal icon = 22;
    // At the minimum size of 110 by 64 the box is 109 by 63 from (0.5, 0.5). The icon then spans
    // 11.84 to 33.84 vertically, the caption 38.84 to 56.84, and the dot is centred at (99.5,
    // 10.5).
    const QRectF glyph(box.center().x() - icon / 2, box.top() + box.height() * 0.18, icon, icon);
    PexaIconFonts::paint(painter, glyph, PexaIconData(_options.glyph), ink);
    painter.setPen(ink);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    const QRectF caption(box.left() + 6, glyph.bottom() + 5, box.width() - 12, 18);
    // The caption has a single line, so a label wider than the box less 12 pixels ends in an
    // ellipsis.
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(_options.label, Qt::ElideRight, static_cast<int>(caption.width())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor(_options.indicator));
    painter.drawEllipse(QPointF(box.right() - 10, box.top() + 10), 4, 4);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Releasing outside the tile cancels the tap, so a press can be taken back by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _options.onTap) {
      // The tap runs from a copy because it may lead to this tile being replaced; the copy keeps
      // the function and its captures alive until it returns. No member is touched afterwards.
      const std::function<void()> tap = _options.onTap;
      tap();
      return;
    }
    QWidget::mouseReleaseEvent(event);
  }

 private:
  Options _options;
};

PexaProductEntryItemWidget::PexaProductEntryItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"PexaProductEntryItemWidget"_s);
  // The label is painted by the body and not held by a text widget, so assistive tools need it as
  // the accessible name.
  setAccessibleName(_options.label);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // No parent is given because the tip reparents the body to itself.
  auto* body = new Body(_options, nullptr);
  _tip = new PexaProductHoverTip(body, _options.hoverTitle, _options.hoverDescription, _options.hoverImage,
                                 _options.glyph, _options.showHoverTip, this);
  layout->addWidget(_tip);
}

QSize PexaProductEntryItemWidget::sizeHint() const { return {kPexaTileWidth, kPexaTileHeight}; }

QColor PexaProductEntryItemWidget::dotColor(PexaPluginUiIndicator indicator) {
  // Without a default case the compiler can warn when the enum gains a value; until then such a
  // value falls through to the grey of off.
  switch (indicator) {
    case PexaPluginUiIndicator::success:
      return QColor::fromRgb(0x00, 0xB4, 0x2A);
    case PexaPluginUiIndicator::failed:
      return pexa_parts::alertColor();
    case PexaPluginUiIndicator::off:
      break;
  }
  return QColor::fromRgb(0xC9, 0xCD, 0xD4);
}

// ---- services ---------------------------------------------------------------------------------

PexaProductEntryServices& PexaProductEntryServices::hooks() {
  // One instance serves the whole process. It is returned by reference so that a caller can
  // replace single functions; those left empty get their defaults in resolved().
  static PexaProductEntryServices services;
  return services;
}

// Works on a copy, so the hooks stay as they were set and a later change to them does not reach
// services already handed out. syncFnc is not filled here: FncEntrySyncWrapper and
// PexaProductLocalEntrySection each supply their own default when it is empty.
PexaProductEntryServices PexaProductEntryServices::resolved() {
  PexaProductEntryServices s = hooks();
  if (!s.track) {
    s.track = [](const QString& page, const QString& action, const QString& value) {
      TrackLog::Event event;
      event.clientPage = page;
      event.action = action;
      event.value = value;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!s.openNetworkDialog) {
    s.openNetworkDialog = [](QWidget* context, std::shared_ptr<VNHost> host) {
      // A QCoro task starts at once and runs on after its Task object is gone, so dropping it here
      // does not stop the dialog. The same holds for the other dropped tasks below.
      [[maybe_unused]] QCoro::Task<> shown = QflNetworkDialog::show(context, std::move(host));
    };
  }
  if (!s.openMapping) {
    s.openMapping = [](QWidget* context, std::shared_ptr<VNHost> host) {
      [[maybe_unused]] QCoro::Task<> tap = FncViewModel::share().onEntryTap(context, std::move(host));
    };
  }
  if (!s.versionTooLow) s.versionTooLow = &PexaProductVersionTooLowDialog::show;
  if (!s.pluginItemConnect) {
    s.pluginItemConnect = [](QWidget* context, std::shared_ptr<VNHost> host, PluginItemModel item) {
      return VnPluginConnectUtils::pluginItemConnect(QPointer<QWidget>(context), std::move(host), std::move(item));
    };
  }
  if (!s.qflHasEverEnabled) s.qflHasEverEnabled = [] { return QflNetworkViewModel::share().hasEverEnabledNotifier(); };
  if (!s.fncHasEverEnabled) s.fncHasEverEnabled = [] { return FncViewModel::share().hasEverEnabledNotifier(); };
  if (!s.qflEnabledOf) s.qflEnabledOf = [](const QString& id) { return QflNetworkViewModel::share().enabledListenableOf(id); };
  if (!s.fncEnabledOf) s.fncEnabledOf = [](const QString& id) { return FncViewModel::share().enabledListenableOf(id); };
  if (!s.syncQfl) {
    s.syncQfl = [](const QString& id, bool isSelf) {
      [[maybe_unused]] QCoro::Task<> syncing = QflNetworkViewModel::share().syncFromRemote(id, isSelf);
    };
  }
  if (s.hostMgr == nullptr) s.hostMgr = &VNHostMgr::share();
  return s;
}

// ---- grid items -------------------------------------------------------------------------------

bool PexaProductEntryRowWidget::canShowOnHost(const VNHost& host) {
  // This PC qualifies even when it is not reported online; any other host has to be online. Both
  // must be Windows personal clients.
  return (host.isOnline() || host.isSelfClient()) && host.isWindowsPersonalClient();
}

namespace {

// A live tile that is built again whenever the account's has-ever-enabled flag changes.
class PexaLiveTile final : public QWidget {
 public:
  PexaLiveTile(BoolValueNotifier* everEnabled, std::function<QWidget*(QWidget*, bool)> make, QWidget* parent)
      : QWidget(parent), _make(std::move(make)), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    setObjectName(u"PexaLiveTile"_s);
    if (everEnabled != nullptr) {
      // The tile is the context object, so the connection ends with it and the notifier may
      // outlive the tile.
      connect(everEnabled, &BoolValueNotifier::changed, this, [this](bool value) { build(value); });
    }
    // Without a notifier the flag counts as false and the tile is built just this once.
    build(everEnabled != nullptr && everEnabled->value());
  }

 private:
  void build(bool everEnabled) {
    if (_tile != nullptr) {
      // Hiding frees the old tile's place in the layout at once, while deleteLater() keeps it
      // alive in case the change came from its own tap.
      _tile->hide();
      _tile->deleteLater();
    }
    _tile = _make(this, everEnabled);
    _layout->addWidget(_tile);
  }
  std::function<QWidget*(QWidget*, bool)> _make;
  QVBoxLayout* _layout = nullptr;
  QWidget* _tile = nullptr;
};

}  // namespace

// Gives the networking item first and the mapping item second, as children of context, or an empty
// list for a null or unsuitable host. A product the host's client does not support still gets a
// tile, but that one leads to the version guide.
QList<QWidget*> PexaProductEntryRowWidget::buildGridItems(QWidget* context, const std::shared_ptr<VNHost>& host) {
  QList<QWidget*> items;
  if (!host || !canShowOnHost(*host)) return items;
  const PexaProductEntryServices s = PexaProductEntryServices::resolved();
  const AppLocalizations& t = l10n();
  // Taps come long after this function returns, so the widget is held weakly and the services and
  // the host are captured by value.
  const QPointer<QWidget> where(context);
  const auto promotion = [&](const QString& label, const QString& title, const QString& text, int glyph,
                             const QString& action) {
    PexaProductEntryItemWidget::Options options;
    options.label = label;
    options.hoverTitle = title;
    options.hoverDescription = text;
    options.glyph = glyph;
    options.onTap = [s, where, host, action] {
      // The guide runs until its first wait and then returns here, so the tap is tracked at once,
      // whatever the user answers.
      [[maybe_unused]] QCoro::Task<> guide = _showVersionTooLowGuide(where.data(), host);
      s.track(u"导航_设备"_s, action, QString());
    };
    auto* tile = new PexaProductEntryItemWidget(std::move(options), context);
    tile->setProperty("pexaPromotion", true);
    return tile;
  };

  if (host->isSupportQflPlugin()) {
    // Two triggers rebuild this item at different depths. A host change calls the outer builder
    // with a new indicator and makes a new PexaLiveTile; a flag change calls only the inner one,
    // which keeps the indicator it captured.
    items.append(new QflEntrySyncWrapper(
        host,
        [s, host](QWidget* parent, PexaPluginUiIndicator indicator) -> QWidget* {
          return new PexaLiveTile(
              s.qflHasEverEnabled(),
              [s, host, indicator](QWidget* holder, bool everEnabled) -> QWidget* {
                const AppLocalizations& texts = l10n();
                PexaProductEntryItemWidget::Options options;
                options.label = texts.qflNetwork();
                options.hoverTitle = texts.qflSmartNetwork();
                options.hoverDescription = texts.qflSmartNetworkDesc();
                options.hoverImage = u":/pexa_product/qfl_plug_introduce.png"_s;
                options.glyph = kNetworkGlyph;
                options.indicator = indicator;
                // The introduction card is for accounts that never enabled the product; once the
                // flag turns true the rebuilt tile has no hover tip.
                options.showHoverTip = !everEnabled;
                // The weak pointer follows the live tile that holds this item, so the dialog gets
                // null rather than a dangling parent if that tile is gone.
                const QPointer<QWidget> mounted(holder);
                options.onTap = [s, host, mounted] {
                  s.openNetworkDialog(mounted.data(), host);
                  s.track(u"导航_设备"_s, u"设备列表_蓟羽组网"_s, QString());
                };
                return new PexaProductEntryItemWidget(std::move(options), holder);
              },
              parent);
        },
        s.hostMgr, context));
  } else if (host->isWindowsPersonalClient()) {
    items.append(promotion(t.qflNetwork(), t.qflSmartNetwork(), t.qflSmartNetworkDesc(), kNetworkGlyph,
                           u"设备列表_蓟羽组网"_s));
  }

  if (host->isSupportFncPlugin()) {
    // Built like the networking item, with one addition: the wrapper also takes syncFnc, which may
    // be empty, and queries the host after the first turn of the event loop.
    items.append(new FncEntrySyncWrapper(
        host,
        [s, host](QWidget* parent, PexaPluginUiIndicator indicator) -> QWidget* {
          return new PexaLiveTile(
              s.fncHasEverEnabled(),
              [s, host, indicator](QWidget* holder, bool everEnabled) -> QWidget* {
                const AppLocalizations& texts = l10n();
                PexaProductEntryItemWidget::Options options;
                options.label = texts.fncMapping();
                options.hoverTitle = texts.fncIntranetMapping();
                options.hoverDescription = texts.fncIntranetMappingDesc();
                options.hoverImage = u":/pexa_product/fnc_plug_introduce.png"_s;
                options.glyph = kMappingGlyph;
                options.indicator = indicator;
                options.showHoverTip = !everEnabled;
                const QPointer<QWidget> mounted(holder);
                options.onTap = [s, host, mounted] {
                  s.openMapping(mounted.data(), host);
                  s.track(u"导航_设备"_s, u"设备列表_杏仓映射"_s, QString());
                };
                return new PexaProductEntryItemWidget(std::move(options), holder);
              },
              parent);
        },
        s.hostMgr, s.syncFnc, context));
  } else if (host->isWindowsPersonalClient()) {
    items.append(promotion(t.fncMapping(), t.fncIntranetMapping(), t.fncIntranetMappingDesc(), kMappingGlyph,
                           u"设备列表_杏仓映射"_s));
  }
  return items;
}

// The host is taken by value so that the coroutine's frame owns a share of it across the waits; a
// reference could dangle once the tap handler has returned.
QCoro::Task<> PexaProductEntryRowWidget::_showVersionTooLowGuide(QWidget* context, std::shared_ptr<VNHost> host) {
  const PexaProductEntryServices s = PexaProductEntryServices::resolved();
  // The user may close the page while the dialog is open, so the widget is checked again after the
  // wait.
  const QPointer<QWidget> mounted(context);
  const bool remote = co_await s.versionTooLow(context);
  // A null host still gets the dialog but ends here, since there is nothing to connect to.
  if (!remote || !mounted || !host) co_return;
  // Describes a desktop control session, so agreeing in the dialog starts remote control of the
  // host, where its client can be updated by hand.
  PluginItemModel item;
  item.iconData = kDesktopGlyph;
  item.title = l10n().desktopCtrl();
  item.type = PluginItemType::control;
  co_await s.pluginItemConnect(mounted.data(), host, item);
}

QCoro::Task<bool> PexaProductVersionTooLowDialog::show(const QWidget* context) {
  const AppLocalizations& t = l10n();
  pexa_parts::AlertAsk ask;
  ask.title = t.pexaPluginPeerVersionTooLowDialogTitle();
  ask.content = t.pexaPluginPeerVersionTooLowDialogDesc();
  ask.sureText = t.pexaPluginRemoteNow();
  ask.showCancel = false;
  const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
  // Closing the dialog without an answer gives an empty optional, which counts as no.
  co_return answer.value_or(false);
}

// ---- this PC's rows ---------------------------------------------------------------------------

PexaProductLocalEntrySection::PexaProductLocalEntrySection(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _services(PexaProductEntryServices::resolved()) {
  setObjectName(u"PexaProductLocalEntrySection"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const AppLocalizations& t = l10n();
  // Builds one row of label, stretch and link-coloured action text, and returns the action so that
  // its text can be set later and its clicks recognised.
  const auto row = [this, column](const QString& label, const QString& name) {
    auto* line = new QWidget();
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* text = new QLabel(label, line);
    text->setStyleSheet(u"color: #1D2129; font-size: 14px;"_s);
    layout->addWidget(text);
    layout->addStretch(1);
    auto* action = new QLabel(line);
    action->setObjectName(name);
    action->setCursor(Qt::PointingHandCursor);
    action->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(pexa_parts::linkColor().name()));
    // A plain QLabel has no clicked signal, so eventFilter() watches for the mouse release
    // instead.
    action->installEventFilter(this);
    layout->addWidget(action);
    column->addWidget(new DeviceDetailSectionWidget(line, QMargins(0, 0, 0, 0), this));
    return action;
  };
  _qflAction = row(t.qflNetwork(), u"qflLocalAction"_s);
  _fncAction = row(t.fncMapping(), u"fncLocalAction"_s);
  if (_host) {
    const QString id = _host->remoteId();
    // The notifiers are looked up by remote id, and a change of either refreshes both action
    // texts.
    connect(_services.qflEnabledOf(id), &BoolValueNotifier::changed, this, [this] { rebuild(); });
    connect(_services.fncEnabledOf(id), &BoolValueNotifier::changed, this, [this] { rebuild(); });
    // The queries wait for the event loop, so the constructor finishes first, and they are dropped
    // if the section is destroyed before that.
    QTimer::singleShot(0, this, [this, id] {
      _services.syncQfl(id, _host->isSelfClient());
      if (_services.syncFnc) {
        [[maybe_unused]] QCoro::Task<> syncing = _services.syncFnc(id, _host->isSelfClient());
      } else {
        [[maybe_unused]] QCoro::Task<> syncing = FncViewModel::share().syncFromRemote(id, _host->isSelfClient());
      }
    });
  }
  // Shows the values already known without waiting for the sync; later changes arrive through the
  // notifiers.
  rebuild();
}

// Only the texts change. The two labels stay the same objects, which eventFilter() depends on when
// it compares pointers.
void PexaProductLocalEntrySection::rebuild() {
  const AppLocalizations& t = l10n();
  const QString id = _host ? _host->remoteId() : QString();
  _qflAction->setText(_services.qflEnabledOf(id)->value() ? t.toModify() : t.toOpen());
  _fncAction->setText(_services.fncEnabledOf(id)->value() ? t.toModify() : t.toOpen());
}

bool PexaProductLocalEntrySection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && _host) {
    const QString id = _host->remoteId();
    if (watched == _qflAction) {
      // Read before the dialog opens, because the dialog may change the state; the tracked value
      // then matches the action text the user clicked.
      const bool on = _services.qflEnabledOf(id)->value();
      _services.openNetworkDialog(this, _host);
      _services.track(u"设备_设备详情"_s, u"蓟羽组网"_s, on ? u"去修改"_s : u"去开启"_s);
      // Returning true consumes the release, so the label does not handle it as well.
      return true;
    }
    if (watched == _fncAction) {
      const bool on = _services.fncEnabledOf(id)->value();
      _services.openMapping(this, _host);
      _services.track(u"设备_设备详情"_s, u"杏仓映射"_s, on ? u"去修改"_s : u"去开启"_s);
      return true;
    }
  }
  // Other events, and releases while there is no host, take the normal path.
  return QWidget::eventFilter(watched, event);
}
