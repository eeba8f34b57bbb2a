/*
 * Draws one number of the column and passes taps on to the callback in its options. The
 * interaction helper supplies hover and taps, while the text and the selected state come from
 * setOptions, which repaints the row.
 */
#include "time_picker/time_picker_list_item.h"

#include <QtGui/QPainter>

#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

TimePickerListItem::TimePickerListItem(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _interaction = new vn::kit::KitInteraction(this, {});
  // Reads _options at the time of the tap, so a callback replaced by setOptions takes effect
  // without setting this handler again.
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  setAccessibleName(_options.text);
}

TimePickerListItem::~TimePickerListItem() = default;

void TimePickerListItem::setOptions(Options options) {
  _options = std::move(options);
  // Named by the number it draws, for assistive tools.
  if (accessibleName() != _options.text) setAccessibleName(_options.text);
  update();
}

bool TimePickerListItem::hovered() const { return _interaction->hovered(); }

QRect TimePickerListItem::rowRect() const { return QRect(0, kRowMargin, width(), kRowHeight); }

// 24 + 2 * 4 = 32 high, which the Fixed vertical policy holds in a layout; the width of 40 may
// grow.
QSize TimePickerListItem::sizeHint() const { return {40, kRowHeight + 2 * kRowMargin}; }

void TimePickerListItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  if (_interaction->hovered() || _options.selected) painter.fillRect(rowRect(), colors.bg3);
  painter.setFont(vn::kit::font(this, 14));
  painter.setPen(colors.text1);
  painter.drawText(rowRect(), Qt::AlignCenter, _options.text);
}
