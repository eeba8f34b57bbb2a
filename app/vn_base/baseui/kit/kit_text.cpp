/*
 * Lays out and paints text with a chosen line height, a line limit and an ellipsis. layLines does
 * the breaking for both measureText and paintText, so a measured size matches the painted text as
 * long as both get the same font, width, limit and wrap flag. KitText feeds them its options and a
 * font derived from the widget: layouts ask heightForWidth, and paintEvent resolves the colour and
 * paints into the widget's rectangle. No layout is cached, so a change of options needs just a
 * geometry update and a repaint.
 */
#include "kit_text.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

#include "kit/kit_theme.h"

namespace vn::kit {

namespace {

struct LaidLine {
  // Start and length also index the caller's text, because layLines swaps line breaks one
  // character for one.
  int start = 0;
  int length = 0;
  double width = 0;
};

struct Laid {
  QList<LaidLine> lines;
  bool exceeded = false;
};

Laid layLines(const QFont& font, const QString& text, double maxWidth, int maxLines, bool wrap) {
  Laid laid;
  if (text.isEmpty()) return laid;
  // The layout breaks lines only at the Unicode line separator; a text's own line breaks are that.
  QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  // Without wrapping a line gets practically unlimited room, so that its natural width can be
  // compared with maxWidth afterwards. With wrapping it gets at least 1, even when maxWidth is
  // zero or negative.
  const double lineWidth = wrap ? std::max(1.0, maxWidth) : 1e9;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    // One line past the limit is created just to learn that text is left over: with maxLines 2, a
    // third valid line sets exceeded and is not stored.
    if (maxLines > 0 && laid.lines.size() == maxLines) {
      laid.exceeded = true;
      break;
    }
    laid.lines.append({line.textStart(), line.textLength(), line.naturalTextWidth()});
  }
  layout.endLayout();
  // A single line wider than the room is cut as well.
  if (!wrap && !laid.lines.isEmpty() && laid.lines.first().width > maxWidth + 0.01) laid.exceeded = true;
  return laid;
}

}  // namespace

KitTextLook KitTextLook::merged(const std::optional<KitTextLook>& over) const {
  if (!over) return *this;
  KitTextLook result = *over;
  if (!result.color) result.color = color;
  if (!result.height) result.height = height;
  return result;
}

QFont KitTextLook::font(const QWidget* widget) const { return vn::kit::font(widget, size, weight); }

double KitTextLook::lineHeight(const QWidget* widget) const {
  if (height) return *height * size;
  return QFontMetricsF(font(widget)).height();
}

TextMeasure measureText(const QFont& font, double lineHeight, const QString& text, double maxWidth, int maxLines,
                        double minWidth, bool wrap) {
  TextMeasure result;
  const Laid laid = layLines(font, text, maxWidth, maxLines, wrap);
  for (const LaidLine& line : laid.lines) result.longestLine = std::max(result.longestLine, line.width);
  result.lineCount = int(laid.lines.size());
  result.didExceedMaxLines = laid.exceeded;
  // Empty text has no lines but still takes the height of one, so a label keeps its height when
  // its text is cleared.
  const int shown = std::max(1, result.lineCount);
  // The minimum is capped at maxWidth because std::clamp needs ordered bounds: a minimum of 50
  // with a maximum of 40 gives 40.
  const double width = std::clamp(result.longestLine, std::min(minWidth, maxWidth), std::max(0.0, maxWidth));
  result.size = QSizeF(width, shown * lineHeight);
  return result;
}

void paintText(QPainter& painter, const QRectF& box, const QFont& font, double lineHeight, const QString& text,
               Qt::Alignment alignment, int maxLines, const QColor& color, bool wrap) {
  const Laid laid = layLines(font, text, box.width(), maxLines, wrap);
  if (laid.lines.isEmpty()) return;
  const QFontMetricsF metrics(font);
  const double blockHeight = double(laid.lines.size()) * lineHeight;
  double top = box.top();
  if (alignment & Qt::AlignVCenter) top += (box.height() - blockHeight) / 2;
  if (alignment & Qt::AlignBottom) top += box.height() - blockHeight;
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  // The leading is shared above and below each line, as the toolkit's line heights do.
  const double baselineOffset = (lineHeight - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
  for (qsizetype i = 0; i < laid.lines.size(); ++i) {
    const LaidLine& line = laid.lines.at(i);
    QString shown = text.mid(line.start, line.length);
    const bool last = i == laid.lines.size() - 1;
    if (last && laid.exceeded) {
      // Elides the whole rest of the text, not just this line's share, which would fit and get no
      // ellipsis. simplified() turns the remaining line breaks into spaces, as the result is drawn
      // on one line.
      shown = metrics.elidedText(text.mid(line.start).simplified(), Qt::ElideRight, box.width());
    } else if (wrap) {
      while (shown.endsWith(u' ') || shown.endsWith(u'\n')) shown.chop(1);
    }
    // Measured after trimming, so the space at a wrap point does not shift a centred or
    // right-aligned line.
    const double width = metrics.horizontalAdvance(shown);
    double x = box.left();
    if (alignment & Qt::AlignHCenter) x += (box.width() - width) / 2;
    if (alignment & Qt::AlignRight) x += box.width() - width;
    // drawText takes the baseline: with line height 20, ascent 11 and descent 3 it lies 3 + 11 =
    // 14 below the line's top.
    painter.drawText(QPointF(x, top + double(i) * lineHeight + baselineOffset), shown);
  }
  painter.restore();
}

KitText::KitText(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(_options.wrap);
  setSizePolicy(policy);
}

KitText::~KitText() = default;

void KitText::setOptions(Options options) {
  _options = std::move(options);
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(_options.wrap);
  setSizePolicy(policy);
  updateGeometry();
  update();
}

void KitText::setText(const QString& text) {
  if (_options.text == text) return;
  _options.text = text;
  updateGeometry();
  update();
}

void KitText::setColor(std::optional<QColor> color) {
  _options.style.color = color;
  // Colour does not affect the layout, so no geometry update is needed.
  update();
}

TextMeasure KitText::measure() const {
  return measureText(_options.style.font(this), _options.style.lineHeight(this), _options.text, width(),
                     _options.maxLines, 0, _options.wrap);
}

QSize KitText::sizeHint() const {
  const QFont font = _options.style.font(this);
  // The preferred width is that of the whole text measured as a single run, rounded up below so
  // that a lost fraction does not cause a break.
  const double natural = QFontMetricsF(font).horizontalAdvance(_options.text);
  return {int(std::ceil(natural)), int(std::ceil(_options.style.lineHeight(this)))};
}

QSize KitText::minimumSizeHint() const { return {0, int(std::ceil(_options.style.lineHeight(this)))}; }

int KitText::heightForWidth(int width) const {
  // Measures at the width being offered, since a layout asks before it resizes the widget.
  const TextMeasure measured = measureText(_options.style.font(this), _options.style.lineHeight(this),
                                           _options.text, width, _options.maxLines, 0, _options.wrap);
  return int(std::ceil(measured.size.height()));
}

void KitText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const PexaThemeExtension& colors = theme(this);
  // The role is a member pointer applied to the palette in effect now, so a repaint is enough to
  // pick up another theme.
  const QColor color = _options.style.color.value_or(colors.*(_options.colorRole.value_or(&PexaThemeExtension::text1)));
  paintText(painter, QRectF(rect()), _options.style.font(this), _options.style.lineHeight(this), _options.text,
            _options.alignment, _options.maxLines, color, _options.wrap);
}

void KitText::changeEvent(QEvent* event) {
  // The style sets size and weight but takes the family from the widget's font, so a font change
  // alters the measured sizes.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace vn::kit
