/*
 * Measures, places and paints the card of a toast. The constructor makes either a text child or
 * the caller's content. The overlay entry's layout then calls cardRect, which sizes that child,
 * sets its place inside the card and returns the card's place in the overlay. paintEvent adds the
 * background and the glyph, in the room cardRect left free on the left.
 */
#include "toast/toast_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "overlay/overlay_entry.h"
#include "toast/pexa_toast.h"

namespace {

constexpr int kToastPadX = 12;
constexpr int kToastPadY = 8;
constexpr int kToastGlyph = 16;
constexpr int kToastGlyphGap = 8;
constexpr int kToastSideInset = 16;
constexpr double kToastEdgeDistance = 150;
constexpr int kToastMaxLines = 3;
constexpr double kToastCardRadius = 4;

// Shared by the text child and the measuring in cardRect, so the card is sized with the same type
// the message is drawn in.
vn::kit::KitTextLook toastTextLook(const QColor& color) { return {.size = 14, .color = color, .height = 1.5}; }

}  // namespace

ToastWidget::ToastWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  PexaIconFonts::ensureLoaded();
  // Content of the caller's that does not pick its own colour writes in the toast's.
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, _options.textColor);
  palette.setColor(QPalette::Text, _options.textColor);
  setPalette(palette);
  if (_options.child) {
    _content = _options.child(this);
  } else {
    _text = new vn::kit::KitText({.text = _options.message,
                                  .style = toastTextLook(_options.textColor),
                                  .alignment = _options.textAlign.value_or(Qt::AlignLeft) | Qt::AlignVCenter,
                                  .maxLines = kToastMaxLines},
                                 this);
    // The painted message is what screen readers (and the demo's window texts) read.
    _text->setAccessibleName(_options.message);
  }
  // The toolkit's card sits a little above the page.
  vn::kit::OverlayEntry::declareShadows(this, {{QColor(0, 0, 0, 40), {0, 1}, 3, 0}}, kToastCardRadius);
}

ToastWidget::~ToastWidget() = default;

// Works from the content outwards: content size, then card size, then position. With an overlay
// 800 wide, a width of 320, a glyph and a message 100 wide, the row has 320 - 24 - 24 = 272 of
// room, the card is 24 + 100 + 24 = 148 wide and x is (800 - 148) / 2 = 326.
QRect ToastWidget::cardRect(const QSize& overlaySize) {
  const bool glyph = !_options.iconData.isNull();
  const int glyphPart = glyph ? kToastGlyph + kToastGlyphGap : 0;
  const double regionWidth = std::max(0, overlaySize.width() - 2 * kToastSideInset);
  // A narrow overlay wins over the asked width: at 300 wide the region is 268, so a width of 320
  // becomes 268.
  const double boxWidth = std::min(_options.width.value_or(regionWidth), regionWidth);
  const double rowRoom = std::max(0.0, boxWidth - 2 * kToastPadX - glyphPart);
  const double available = PexaToast::customMaxWidth(glyph ? std::optional(_options.iconData) : std::nullopt);

  QSize content;
  if (_content != nullptr) {
    const int width = std::min(_content->sizeHint().width(), int(available));
    // The height is asked for at the capped width, since content that wraps grows taller when it
    // is narrowed.
    const int height = _content->hasHeightForWidth() ? _content->heightForWidth(width) : _content->sizeHint().height();
    content = QSize(width, height);
  } else {
    const vn::kit::KitTextLook style = toastTextLook(_options.textColor);
    const QFont font = style.font(this);
    const double natural = QFontMetricsF(font).horizontalAdvance(_options.message);
    // Measured on one line at the available width to learn whether it wraps; wrapped, it fills
    // the row.
    const bool wraps = natural > available;
    // Without a glyph and with a width of 320, a message 290 wide exceeds 278 and gets the full
    // 296 of the row. A shorter one gets its own width, rounded up so a fraction of a pixel does
    // not force a wrap. The row's room still limits it in a narrow overlay, where it may take
    // several lines.
    const double width = wraps ? rowRoom : std::min(std::ceil(natural), rowRoom);
    const vn::kit::TextMeasure measured =
        vn::kit::measureText(font, style.lineHeight(this), _options.message, width, kToastMaxLines);
    content = QSize(int(std::ceil(width)), int(std::ceil(measured.size.height())));
  }
  // A row with a glyph is at least 16 high, so low content does not cut the glyph.
  const int rowHeight = std::max(content.height(), glyph ? kToastGlyph : 0);
  const QSize card(glyphPart + content.width() + 2 * kToastPadX, rowHeight + 2 * kToastPadY);

  // Moves a top or centred card; a bottom card is placed from regionBottom alone. In an overlay
  // 600 high, a card 40 high and centred with a topPosition of 100 lands at 100 + (600 - 100 - 40)
  // / 2 = 330, and at the bottom it lands at 600 - 150 - 40 = 410.
  const double regionTop =
      _options.topPosition.value_or(_options.position == ToastPosition::top ? kToastEdgeDistance : 0);
  const double regionBottom =
      overlaySize.height() - (_options.position == ToastPosition::bottom ? kToastEdgeDistance : 0);
  double y = regionTop;
  if (_options.position == ToastPosition::center) y = regionTop + (regionBottom - regionTop - card.height()) / 2;
  if (_options.position == ToastPosition::bottom) y = regionBottom - card.height();
  const double x = (overlaySize.width() - card.width()) / 2.0;

  // In the card's own coordinates, unlike the returned rectangle, which is in the overlay's.
  const QRect inner(kToastPadX + glyphPart, kToastPadY + (rowHeight - content.height()) / 2, content.width(), content.height());
  if (_content != nullptr) _content->setGeometry(inner);
  if (_text != nullptr) _text->setGeometry(inner);
  return QRect(QPoint(int(std::lround(x)), int(std::lround(y))), card);
}

void ToastWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), kToastCardRadius, _options.backgroundColor);
  if (_options.iconData.isNull()) return;
  // Centred on the card's full height, which is also the middle of the row because the padding
  // above and below is equal.
  const QRectF square(kToastPadX, (height() - kToastGlyph) / 2.0, kToastGlyph, kToastGlyph);
  PexaIconFonts::paint(painter, square, _options.iconData, _options.iconColor);
}
