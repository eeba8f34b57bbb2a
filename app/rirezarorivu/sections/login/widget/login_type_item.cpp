/*
 * Draws a selectable chip whose colours follow from one derived look. look() combines the
 * interaction's state with the selected flag, and the text and background colours are chosen from
 * it at each paint, so no look is stored that could go stale. The owner keeps the selection: a tap
 * just runs its callback, and the chip changes when setSelected() is called.
 */
#include "login_type_item.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "login_colors.h"
#include "pexa_theme_extension.h"

LoginTypeItem::LoginTypeItem(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _interaction = new vn::kit::KitInteraction(
      this, {.takesTaps = true, .activateOnReturn = true, .activateOnKeypadEnter = true});
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  // The chip passes itself along with the hover events, so one handler can serve several chips.
  _interaction->onEnter = [this](QEvent* event) {
    if (_options.onHoverEnter) _options.onHoverEnter(this, event);
  };
  _interaction->onExit = [this](QEvent* event) {
    if (_options.onHoverExit) _options.onHoverExit(this, event);
  };
}

LoginTypeItem::~LoginTypeItem() = default;

void LoginTypeItem::setSelected(bool selected) {
  // Owners may call this for every chip after each change; an equal value causes no repaint.
  if (_options.selected == selected) return;
  _options.selected = selected;
  update();
}

// The pointer and keyboard states hide the selection: a selected chip under the pointer looks
// hovered, and looks selected again once the pointer leaves, unless it then counts as keyboard
// focused.
LoginTypeItem::Look LoginTypeItem::look() const {
  if (_interaction->pressed()) return Look::pressed;
  if (_interaction->hovered()) return Look::hovered;
  if (_interaction->keyboardFocus() && _interaction->hasFocus()) return Look::keyboardFocused;
  return _options.selected ? Look::selected : Look::normal;
}

// The icon's colour is the same in every look; just the text and the background react.
QColor LoginTypeItem::iconColor() const { return _options.iconColor.value_or(QColor::fromRgba(login_colors::kAccent)); }

QColor LoginTypeItem::textColor() const {
  const Look now = look();
  if (now == Look::hovered || now == Look::keyboardFocused) return QColor::fromRgba(login_colors::kAccent);
  return vn::kit::theme(this).text1;
}

// Pressed shares the selected fill, and the keyboard focus shares the hovered one, so those pairs
// differ at most in their text colour.
std::optional<QColor> LoginTypeItem::backgroundColor() const {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  switch (look()) {
    case Look::pressed:
    case Look::selected: return theme.fill3;
    case Look::hovered:
    case Look::keyboardFocused: return theme.primaryLight;
    case Look::normal: return std::nullopt;
  }
  return std::nullopt;
}

// The width is 48 plus the label: a 60 wide label gives a chip of 108 by 36. paintEvent() takes
// the same 48 off again to get the label's room.
QSize LoginTypeItem::sizeHint() const {
  const int label = vn::kit::textWidth(vn::kit::font(this, 14), _options.label);
  return {2 * kPadding + kIconSize + kGap + label, kHeight};
}

void LoginTypeItem::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hiding and showing the chip again must not pull the focus back to it.
  if (_shownOnce) return;
  _shownOnce = true;
  // The chip asks for the focus when it first shows, as long as nothing else in its window has it.
  if (QWidget* window = this->window(); window && !window->focusWidget()) setFocus(Qt::OtherFocusReason);
}

void LoginTypeItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (const std::optional<QColor> background = backgroundColor()) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(path, *background);
  }
  const double top = (height() - kIconSize) / 2.0;
  PexaIconFonts::paint(painter, QRectF(kPadding, top, kIconSize, kIconSize), _options.icon, iconColor());
  painter.setFont(vn::kit::font(this, 14));
  painter.setPen(textColor());
  painter.drawText(QRect(kPadding + kIconSize + kGap, 0, width() - kPadding * 2 - kIconSize - kGap, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, _options.label);
}
