/*
 * Two clickable tiles for a plugin item. The first is built from nested widgets: a painted face
 * inside a tap debouncer, wrapped in a tooltip when the item has tips. Its constructor settles the
 * disabled state and the label, and the face reads them back through its tile pointer at each
 * paint. A debounced tap ends in tapped(), which drops it for a disabled tile. The second tile
 * paints itself, takes taps and hover from one interaction object, and lets its owner switch the
 * veil with setBlurred().
 */
#include "plug_item_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>

#include "app_localizations.h"
#include "global.h"
#include "hover/debounce_gesture_detector.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "sys_future_support.h"
#include "tooltip/pexa_simple_tooltip.h"

using namespace Qt::Literals::StringLiterals;

// The painted face of a feature tile: border, hover background, glyph and wrapped label.
class PlugItemFace final : public QWidget {
 public:
  explicit PlugItemFace(PlugItemWidget* tile) : QWidget(nullptr), _tile(tile) {
    setObjectName(u"plugItemFace"_s);
    // Used for hover only; taps are left to the debouncer around the face.
    _interaction = new vn::kit::KitInteraction(this, {.takesTaps = false});
    connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = vn::kit::theme(this);
    const bool disabled = _tile->_disabled;
    QColor face = disabled ? theme.disable : theme.bg1;
    if (!disabled && _interaction->hovered()) face = theme.fill2;
    painter.setPen(QPen(theme.border1, 1));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor ink = disabled ? theme.text5 : theme.text1;
    QColor glyph = theme.text1;
    glyph.setAlpha(_tile->iconAlpha());
    const QRectF content = QRectF(rect()).adjusted(6, 6, -6, -6);
    const QFont font = vn::kit::font(this, 12);
    const QFontMetricsF metrics(font);
    const QRectF textBox = metrics.boundingRect(content, Qt::AlignHCenter | Qt::TextWordWrap, _tile->_label);
    const double total = 24 + 4 + textBox.height();
    // Glyph, gap and wrapped text are centred as one block. At 65 high the content box is 53; with
    // text 15 high the total is 43, so the glyph starts at 6 + 5 = 11 and the text at 39. The
    // max() keeps the glyph inside the box when a long label is taller than the room.
    const double top = content.top() + std::max(0.0, (content.height() - total) / 2);
    PexaIconFonts::paint(painter, QRectF(content.center().x() - 12, top, 24, 24),
                         PexaIconData(_tile->_options.itemModel.iconData), glyph);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(content.left(), top + 28, content.width(), content.bottom() - top - 28),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, _tile->_label);
  }

 private:
  PlugItemWidget* _tile;
  vn::kit::KitInteraction* _interaction = nullptr;
};

PlugItemWidget::PlugItemWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"plugItemWidget"_s);
  // Read from the member, since the options parameter has already been moved from.
  const PluginItemModel& item = _options.itemModel;
  setProperty("pluginItemType", static_cast<int>(item.type));
  _disabled = item.isDisabled || (_options.isExtendScreenNow && item.type != PluginItemType::extendScreen);
  PluginItemModel::FeatureSupportCheck check = _options.supportCheck;
  if (!check) check = [](PluginType type) { return SysFutureSupport::isSupportPlugin(type); };
  _label = item.title;
  // A missing feature gains the suffix but does not set _disabled, so its taps still reach onTap
  // unless the tile is disabled for another reason.
  if (!item.isSupportPlugin(check)) _label += u"("_s + l10n().comingSoon() + u")"_s;
  _face = new PlugItemFace(this);
  // The label is painted; screen readers and the window's text list read it from here.
  _face->setAccessibleName(_label);
  const QPointer<PlugItemWidget> self(this);
  QWidget* tappable = new DebounceGestureDetector({.child = _face, .onTap = [self] {
                                                     if (self) self->tapped();
                                                   }});
  tappable->setObjectName(u"plugItemDebounce"_s);
  tappable->setCursor(_disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  _face->setCursor(tappable->cursor());
  _outer = tappable;
  if (!item.tips.isEmpty()) {
    _outer = new PexaSimpleTooltip({.overlayContext = Global::appContextOrNull() ? Global::appContextOrNull() : window(),
                                    .child = tappable,
                                    .message = item.tips,
                                    .isDark = vn::kit::isDark(parent),
                                    .textAlign = Qt::AlignLeft});
    _outer->setObjectName(u"plugItemTooltip"_s);
  }
  _outer->setParent(this);
}

PlugItemWidget::~PlugItemWidget() = default;

QSize PlugItemWidget::sizeHint() const { return {130, 65}; }

void PlugItemWidget::resizeEvent(QResizeEvent* event) {
  _outer->setGeometry(QRect(QPoint(0, 0), event->size()));
  // With a tooltip the debouncer sits one level deeper, so it is given the tooltip's area too;
  // without one it is _outer itself and already placed.
  if (_outer != _face->parentWidget()) _face->parentWidget()->setGeometry(_outer->rect());
}

void PlugItemWidget::tapped() {
  if (_disabled || !_options.onTap) return;
  // Callback and item are copied to locals because the handler may destroy this tile, and _options
  // with it, while the call is still running.
  const std::function<void(const PluginItemModel&)> tap = _options.onTap;
  const PluginItemModel item = _options.itemModel;
  tap(item);
}

DesktopPlugItemWidget::DesktopPlugItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"desktopPlugItemWidget"_s);
  setProperty("pluginItemType", static_cast<int>(_options.itemModel.type));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_options.itemModel.title);
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  const QPointer<DesktopPlugItemWidget> self(this);
  _interaction->onTap = [self] {
    if (!self || !self->_options.onTap) return;
    const auto tap = self->_options.onTap;
    tap(self->_options.itemModel);
  };
  _interaction->onEnter = [self](QEvent*) {
    if (!self) return;
    if (self->_options.onHoverEnter) self->_options.onHoverEnter(self->_options.itemModel);
    // Checked again because the hover callback may have deleted the widget. The flag is set after
    // the callback, so isHovered() still answers false inside onHoverEnter.
    if (self) {
      self->_isHovered = true;
      self->update();
    }
  };
  _interaction->onExit = [self](QEvent*) {
    if (!self) return;
    if (self->_options.onHoverExit) self->_options.onHoverExit(self->_options.itemModel);
    if (self) {
      self->_isHovered = false;
      self->update();
    }
  };
}

DesktopPlugItemWidget::~DesktopPlugItemWidget() = default;

void DesktopPlugItemWidget::setBlurred(bool blurred) {
  if (_options.isBlurred == blurred) return;
  _options.isBlurred = blurred;
  update();
}

QSize DesktopPlugItemWidget::sizeHint() const { return {100, 64}; }

void DesktopPlugItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The veil wins over the hover tint; _isHovered is still tracked meanwhile, so the tint can
  // return once the blur ends.
  if (_options.isBlurred) {
    // The picture under the card stays behind; a soft veil stands for the backdrop blur.
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
  } else if (_isHovered) {
    painter.fillRect(rect(), _options.hoverColor);
  }
  // A block 60 high is centred: at height 64 it starts at 2, the icon box spans 2 to 34 and the
  // title 38 to 58.
  const double areaTop = (height() - 60) / 2.0;
  const QRectF box(width() / 2.0 - 16, areaTop, 32, 32);
  PexaIconFonts::paint(painter, box.adjusted(4, 4, -4, -4), PexaIconData(_options.itemModel.iconData), Qt::white);
  painter.setFont(vn::kit::font(this, 14));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, box.bottom() + 4, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                   _options.itemModel.title);
}
