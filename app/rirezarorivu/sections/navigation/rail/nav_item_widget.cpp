/*
 * Provides the behaviour the item views share: it forwards taps and hover to the owner's callbacks
 * and paints the state background, badge and divider around content drawn by the subclass.
 * Hovering does not change the item by itself; the owner answers the callback with `setHovered()`.
 * The subclass's `iconSquare()` anchors both the status dot and the badge, so they follow the
 * glyph in each view.
 */
#include "nav_item_widget.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>

#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "remote_assist_status_dot.h"

namespace {
constexpr double kRadius = 8;
}

NavItemWidget::NavItemWidget(NavItemOptions options, QSize bodySize, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _bodySize(bodySize) {
  setObjectName(QStringLiteral("navItem_") + destinationHandlerTypeName(_options.destination.handlerType));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The item paints its glyph and label itself: assistive tools learn its name from here.
  const PexaNavigationDestination& destination = _options.destination;
  // An item without a label falls back to its tooltip text.
  setAccessibleName(!destination.label.isEmpty() ? destination.label : destination.tooltip.value_or(QString()));
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->onTap = [this] {
    if (_options.onTap) {
      // The copy keeps the callable alive if the tap leads to this item being deleted.
      const std::function<void()> tap = _options.onTap;
      tap();
    }
  };
  _interaction->onEnter = [this](QEvent* event) {
    // Only a true enter event carries a position; for any other event type the owner gets the
    // origin.
    const QPointF at = event->type() == QEvent::Enter ? static_cast<QEnterEvent*>(event)->position() : QPointF();
    if (_options.onHover) _options.onHover(true, at);
  };
  _interaction->onExit = [this](QEvent*) {
    if (_options.onHover) _options.onHover(false, QPointF());
  };
  if (_options.destination.handlerType == DestinationHandlerType::home) _statusDot = new RemoteAssistStatusDot(nullptr, this);
}

void NavItemWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The dot is placed here and not in the constructor, where the subclass does not exist yet and
  // `iconSquare()` is still pure virtual.
  placeStatusDot();
}

void NavItemWidget::placeStatusDot() {
  if (_statusDot == nullptr) return;
  // Centred on the glyph's upper right corner.
  const QRectF square = iconSquare(bodyRect());
  const int half = RemoteAssistStatusDot::kSize / 2;
  _statusDot->move(int(square.right()) - half, int(square.top()) - half);
  _statusDot->raise();
}

QRectF NavItemWidget::badgeRect() const {
  if (_options.destination.handlerType != DestinationHandlerType::newVersionFound) return {};
  const QRectF square = iconSquare(bodyRect());
  // 2 above and 2 right of the corner.
  return {square.right() + 2 - kBadgeSize, square.top() - 2, kBadgeSize, kBadgeSize};
}

NavItemWidget::~NavItemWidget() = default;

void NavItemWidget::setHovered(bool hovered) {
  // An unchanged state returns early, so when the rail updates all items only those that changed
  // repaint.
  if (_options.hovered == hovered) return;
  _options.hovered = hovered;
  update();
}

void NavItemWidget::setSelected(bool selected) {
  if (_options.selected == selected) return;
  _options.selected = selected;
  update();
}

QColor NavItemWidget::backgroundColor() const {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  // Hover wins over selection, so a selected item under the pointer shows the hover colour.
  if (_options.hovered) return colors.primaryLight;
  if (_options.selected) return colors.fill3;
  return Qt::transparent;
}

QRect NavItemWidget::bodyRect() const { return {(width() - _bodySize.width()) / 2, 0, _bodySize.width(), _bodySize.height()}; }

QSize NavItemWidget::sizeHint() const {
  // The space below the body is part of the widget: a body 40 high gives 57 with a divider and 44
  // without.
  const int after = _options.destination.showDivider ? kDividerBlock : kGap;
  return {_bodySize.width(), _bodySize.height() + after};
}

QColor NavItemWidget::textColor() const { return _options.textStyle.color.value_or(vn::kit::theme(this).text2); }

QColor NavItemWidget::iconColor() const { return _options.iconTheme.color.value_or(vn::kit::theme(this).text2); }

const PexaIconData& NavItemWidget::shownIcon() const {
  return _options.selected ? _options.destination.selectedIcon : _options.destination.icon;
}

void NavItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect body = bodyRect();
  const QColor background = backgroundColor();
  if (background.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(body), kRadius, kRadius);
  }
  // The order matters: content goes over the background, and the badge goes over the glyph.
  paintContent(painter, body);
  if (const QRectF badge = badgeRect(); !badge.isEmpty()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBadgeColor);
    painter.drawEllipse(badge);
  }
  if (_options.destination.showDivider) {
    // For a body 40 high, `bottom()` is 39, so the line lies at 39 + 1 + 8 = 48, with rows 40 to
    // 47 above it and 49 to 56 below.
    const int y = body.bottom() + 1 + kDividerBlock / 2;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(body.left() + 8, y, body.width() - 16, 1), vn::kit::theme(this).border2);
  }
}
