#include "truncate_tooltip_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"

TruncateTooltipText::TruncateTooltipText(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  _tooltip = new vn::kit::KitHoverTooltip(this, {.waitMs = kTooltipWaitMs});
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The name is painted: assistive tools read it from here, whole also when it shows cut.
  setAccessibleName(_options.text);
  remeasure();
}

TruncateTooltipText::~TruncateTooltipText() = default;

void TruncateTooltipText::setOptions(Options options) {
  _options = std::move(options);
  setAccessibleName(_options.text);
  updateGeometry();
  remeasure();
  update();
}

QSize TruncateTooltipText::sizeHint() const {
  const vn::kit::TextMeasure natural = vn::kit::measureText(
      _options.style.font(this), _options.style.lineHeight(this), _options.text, 1e9, 1, 0, false);
  // One pixel more than the text, as the measuring keeps one back.
  return {int(std::ceil(natural.longestLine)) + 1, int(std::ceil(_options.style.lineHeight(this)))};
}

QSize TruncateTooltipText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TruncateTooltipText::resizeEvent(QResizeEvent*) { remeasure(); }

void TruncateTooltipText::remeasure() {
  const double maxWidth = std::max(0, width() - 1);
  const vn::kit::TextMeasure measured = vn::kit::measureText(_options.style.font(this), _options.style.lineHeight(this),
                                                             _options.text, maxWidth, 1, 0, false);
  _truncated = measured.didExceedMaxLines || measured.longestLine > maxWidth + 0.01;
  vn::kit::KitHoverTooltip::Options tip = _tooltip->options();
  tip.message = _truncated ? _options.text : QString();
  _tooltip->setOptions(std::move(tip));
}

void TruncateTooltipText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QColor color = _options.style.color.value_or(vn::kit::theme(this).text1);
  const QFont font = _options.style.font(this);
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  painter.setPen(color);
  const QString shown = metrics.elidedText(_options.text, Qt::ElideRight, width());
  painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
