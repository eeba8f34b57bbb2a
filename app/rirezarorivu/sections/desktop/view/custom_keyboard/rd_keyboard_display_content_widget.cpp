/*
 * Lays out and paints what stands on a key: an icon and up to two texts, in a column or a row.
 * parts() resolves content, config, options and theme into drawable parts and partSize() measures
 * them; sizeHint() and paintEvent() both build on these two. linesOf() breaks the text for
 * measuring and for painting alike, so the two agree as long as they pass the same width. Nothing
 * is cached between paints.
 */
#include "rd_keyboard_display_content_widget.h"
#include "rd_keyboard_look.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"

namespace {

// The colour of an enabled icon when the options give none; texts fall back to their style's
// colour instead.
QColor blackAt80() {
  QColor black(Qt::black);
  black.setAlphaF(0.8f);
  return black;
}


// The lines of `text` within `width`, at most `maxLines`, the last cut with an ellipsis.
QStringList linesOf(const QString& text, const QFont& font, double width, int maxLines) {
  const QFontMetricsF metrics(font);
  if (width <= 0) return {metrics.elidedText(text, Qt::ElideRight, 0)};
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The last line allowed takes all the remaining text, not just what would fit, so that the
    // ellipsis shows that something is missing. With maxLines 2, "Page Up Down" broken after
    // "Page" gives "Page" and then "Up Down" cut to the width; with maxLines 1 the text never
    // wraps.
    if (lines.size() + 1 == maxLines) {
      lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
      break;
    }
    // A word longer than the key is cut too.
    lines << metrics.elidedText(text.mid(line.textStart(), line.textLength()).trimmed(), Qt::ElideRight, width);
  }
  layout.endLayout();
  // Callers can count on at least one line, so an empty text still takes up a line's height.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

}  // namespace

RdKeyboardDisplayContentWidget::RdKeyboardDisplayContentWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {}

RdKeyboardDisplayContentWidget::~RdKeyboardDisplayContentWidget() = default;

void RdKeyboardDisplayContentWidget::setOptions(Options options) {
  _options = std::move(options);
  updateGeometry();
  update();
}

KeyboardLayoutDirection RdKeyboardDisplayContentWidget::direction() const {
  // A direction in the options wins over the one in the content's own config.
  return _options.layoutDirection.value_or(_options.content.config.layoutDirection);
}

QList<RdKeyboardDisplayContentWidget::Part> RdKeyboardDisplayContentWidget::parts() const {
  const KeyboardDisplayContent& content = _options.content;
  const KeyboardDisplayConfigModel& config = content.config;
  // Used for icon and texts alike when the key is disabled, whatever the selection or the colours
  // in the options.
  const QColor disabled = vn::kit::theme(this).text4;
  const bool selectedLook = _options.selectable && _options.isSelected;
  QList<Part> parts;
  if (content.shouldShowIcon()) {
    QColor color = disabled;
    if (_options.enabled) {
      color = _options.color.value_or(blackAt80());
      if (selectedLook && _options.selectedColor) color = *_options.selectedColor;
    }
    parts << Part{.isIcon = true, .icon = content.icon, .color = color, .iconSize = config.iconSize};
  }
  const auto textPart = [&](const QString& text, const std::optional<KeyboardTextStyle>& style, int maxLines) {
    const KeyboardTextStyle used = style.value_or(KeyboardDisplayConfigModel::_defaultTextStyle());
    QColor color = disabled;
    if (_options.enabled) {
      // A selected key without a selectedColor goes straight to the style's colour, skipping the
      // options' normal one; the icon above keeps the normal one in that case.
      const std::optional<QColor> chosen = selectedLook ? _options.selectedColor : _options.color;
      color = chosen.value_or(used.color);
    }
    return Part{.text = text,
                .maxLines = maxLines,
                .font = vn::kit::font(this, _options.fontSize.value_or(used.fontSize), rd_keyboard_look::weightOf(used.fontWeight)),
                .lineHeight = used.lineHeight,
                .color = color};
  };
  if (content.shouldShowText1()) parts << textPart(*content.text1, config.text1Style, 2);
  if (content.shouldShowText2()) parts << textPart(*content.text2, config.text2Style, 1);
  // Done once all parts are collected, so icon, first text, second text becomes second text, first
  // text, icon.
  if (config.reverseOrder) std::reverse(parts.begin(), parts.end());
  return parts;
}

QSizeF RdKeyboardDisplayContentWidget::partSize(const Part& part, double maxWidth) const {
  if (part.isIcon) return {part.iconSize, part.iconSize};
  const QStringList lines = linesOf(part.text, part.font, maxWidth, part.maxLines);
  const QFontMetricsF metrics(part.font);
  double width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // The width is rounded up so that a fraction of a pixel doesn't cut the text, but never passes
  // maxWidth. The height uses the font's pixel size, not its metrics: two lines at 12 px with a
  // factor of 1.2 make 28.8. The font must be sized in pixels, as pixelSize() is -1 for one sized
  // in points.
  return {std::min(std::ceil(width), maxWidth), lines.size() * part.font.pixelSize() * part.lineHeight};
}

QSize RdKeyboardDisplayContentWidget::sizeHint() const {
  // Far wider than a key label, so the hint measures texts unwrapped; the gaps of a row are not
  // part of it.
  constexpr double kUnbounded = 10000;
  double width = 0;
  double height = 0;
  for (const Part& part : parts()) {
    const QSizeF size = partSize(part, kUnbounded);
    if (direction() == KeyboardLayoutDirection::vertical) {
      width = std::max(width, size.width());
      height += size.height();
    } else {
      width += size.width();
      height = std::max(height, size.height());
    }
  }
  return QSizeF(width, height).toSize();
}

void RdKeyboardDisplayContentWidget::paintEvent(QPaintEvent*) {
  const QList<Part> all = parts();
  if (all.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const bool vertical = direction() == KeyboardLayoutDirection::vertical;
  QList<QSizeF> sizes;
  double total = 0;
  for (const Part& part : all) {
    sizes << partSize(part, width());
    total += vertical ? sizes.last().height() : sizes.last().width();
  }
  // Vertical: a centred column as small as its parts; horizontal: spread evenly along the row.
  const double gap = vertical ? 0 : std::max(0.0, (width() - total) / (all.size() + 1));
  // A column taller than the widget starts above it, at a negative value, and so runs over equally
  // at top and bottom.
  double at = vertical ? (height() - total) / 2 : gap;
  for (int i = 0; i < all.size(); ++i) {
    const Part& part = all[i];
    const QSizeF size = sizes[i];
    const QRectF box = vertical ? QRectF((width() - size.width()) / 2, at, size.width(), size.height())
                                : QRectF(at, (height() - size.height()) / 2, size.width(), size.height());
    at += (vertical ? size.height() : size.width()) + gap;
    if (part.isIcon) {
      painter.save();
      if (_options.iconRotation) {
        // Moving the origin to the box's centre and back makes the icon turn about its own middle.
        // iconRotation is in radians while rotate() takes degrees, so M_PI / 2 becomes 90.
        painter.translate(box.center());
        painter.rotate(*_options.iconRotation * 180.0 / M_PI);
        painter.translate(-box.center());
      }
      PexaIconFonts::paint(painter, box, part.icon, part.color);
      painter.restore();
      continue;
    }
    painter.setFont(part.font);
    painter.setPen(part.color);
    const double lineHeight = part.font.pixelSize() * part.lineHeight;
    // Broken at the same width that partSize() was given above, so the number of lines matches the
    // height of the box.
    const QStringList lines = linesOf(part.text, part.font, width(), part.maxLines);
    for (int line = 0; line < lines.size(); ++line) {
      // In a column each line is centred across the whole widget; in a row it stays within its
      // part's box, clear of its neighbours.
      const QRectF lineBox(vertical ? 0 : box.left(), box.top() + line * lineHeight, vertical ? width() : box.width(),
                           lineHeight);
      painter.drawText(lineBox, Qt::AlignCenter, lines[line]);
    }
  }
}
