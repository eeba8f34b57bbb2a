/*
 * Paints a rounded fill and border behind a KitText child, which resizeEvent() keeps inside the
 * padding. Shadows are not painted here, only declared to OverlayEntry in the constructor.
 */
#include "tooltip/tooltip_box_p.h"

#include <QtGui/QPainter>

#include <cmath>

#include "overlay/overlay_entry.h"

namespace vn::kit {

TooltipBox::TooltipBox(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  _text = new KitText(_options.text, this);
  // The text is drawn, not a label's: assistive tools, and the windows' text reports, read it by name.
  setAccessibleName(_options.text.text);
  if (!_options.shadows.isEmpty()) OverlayEntry::declareShadows(this, _options.shadows, _options.radius);
  if (_options.width) setFixedWidth(*_options.width);
  if (_options.height) setFixedHeight(*_options.height);
}

QSize TooltipBox::sizeHint() const {
  const QMargins& p = _options.padding;
  // The width is settled first because the height of wrapped text depends on it. A fixed width
  // includes the padding: 120 with 6 on either side leaves 108 for the text, and
  // heightForWidth(108) plus the vertical padding gives the height, unless that is fixed too.
  const int width = _options.width.value_or(_text->sizeHint().width() + p.left() + p.right());
  const int inner = width - p.left() - p.right();
  const int textHeight = _options.text.wrap ? _text->heightForWidth(inner) : _text->sizeHint().height();
  return {width, _options.height.value_or(textHeight + p.top() + p.bottom())};
}

void TooltipBox::resizeEvent(QResizeEvent*) { _text->setGeometry(rect().marginsRemoved(_options.padding)); }

void TooltipBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box(rect());
  fillRoundedRect(painter, box, _options.radius, _options.background);
  strokeRoundedRect(painter, box, _options.radius, _options.border, _options.borderWidth);
}

}  // namespace vn::kit
