/*
 * Paints a rounded, filled row with one line of text and passes taps on to the owner's callback.
 * Pointer and focus state live in the KitInteraction child, and currentFill() reads them afresh at
 * each call, so the fill is not cached. The parameters sit in _options; a change has to go through
 * setOptions(), which also updates the interaction, the cursor and the layout.
 */
#include "list_item_button.h"

#include <QtGui/QPainter>

#include <cmath>

#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_state.h"
#include "kit/kit_theme.h"

using vn::kit::KitInteraction;

namespace {

constexpr double kLabelSize = 14;
constexpr double kItemRadius = 6;
constexpr int kPaddingVertical = 8;

}  // namespace

ListItemButton::ListItemButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _interaction = new KitInteraction(this, KitInteraction::Options::button());
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  // Runs after _interaction exists, because setOptions() uses it at once; _options goes in as a
  // copy and is moved back.
  setOptions(_options);
}

ListItemButton::~ListItemButton() = default;

void ListItemButton::setOptions(Options options) {
  _options = std::move(options);
  _interaction->setDisabled(_options.disabled);
  setCursor(_options.disabled ? Qt::ForbiddenCursor : Qt::ArrowCursor);
  // Text and line height feed sizeHint(), and the fixed vertical policy takes the row's height
  // from there, so the layout has to ask again.
  updateGeometry();
  update();
}

QColor ListItemButton::currentFill() const {
  const auto state = vn::kit::kitState(_options.disabled, _interaction->pressed(), _interaction->hovered(),
                                       _interaction->keyboardFocus() && _interaction->hasFocus());
  const QColor rgb = QColor::fromRgba(KColor::kBlue);
  return vn::kit::pick<QColor>(state, _options.color.value_or(rgb),
                               _options.hoverColor.value_or(QColor::fromRgba(KColor::kBlueHover)),
                               _options.activeColor.value_or(QColor::fromRgba(KColor::kBluePressed)),
                               KColor::buttonDisabledPrimaryColor(),
                               _options.disabledColor.value_or(QColor::fromRgba(KColor::kBlueHover)));
}

int ListItemButton::lineHeight() const {
  // Rounded up to whole pixels: a factor of 1.5 gives 14 * 1.5 = 21, and sizeHint() adds 2 * 8 for
  // a row 37 pixels high.
  if (_options.lineHeight) return int(std::ceil(kLabelSize * *_options.lineHeight));
  return QFontMetrics(vn::kit::font(this, kLabelSize)).height();
}

QSize ListItemButton::sizeHint() const {
  return {vn::kit::textWidth(vn::kit::font(this, kLabelSize), _options.text), lineHeight() + 2 * kPaddingVertical};
}

void ListItemButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  vn::kit::fillRoundedRect(painter, rect(), kItemRadius, currentFill());
  painter.setFont(vn::kit::font(this, kLabelSize));
  painter.setPen(_options.textColor);
  const QRect label = rect().adjusted(0, kPaddingVertical, 0, -kPaddingVertical);
  // The label has no side padding: it may use the full width and ends in an ellipsis when it is
  // longer.
  painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(_options.text, Qt::ElideRight, label.width()));
}
