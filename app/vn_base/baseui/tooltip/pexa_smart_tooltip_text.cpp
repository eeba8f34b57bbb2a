/*
 * Paints a line of text itself and owns a hover tooltip whose message remeasure() fills or
 * empties. The constructor, setOptions() and resizeEvent() all lead to remeasure(), so _cutOff and
 * the tooltip change together. Size hint, measurement and painting take their font and line height
 * from effectiveStyle(), which keeps them in agreement.
 */
#include "tooltip/pexa_smart_tooltip_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"

PexaSmartTooltipText::PexaSmartTooltipText(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  _tooltip = new vn::kit::KitHoverTooltip(this, {.preferBelow = false});
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  remeasure();
}

PexaSmartTooltipText::~PexaSmartTooltipText() = default;

void PexaSmartTooltipText::setOptions(Options options) {
  _options = std::move(options);
  updateGeometry();
  // Called directly because new options need not change the widget's size, and without a resize
  // nothing else would bring _cutOff and the tooltip up to date.
  remeasure();
  update();
}

vn::kit::KitTextLook PexaSmartTooltipText::effectiveStyle() const {
  return vn::kit::KitTextLook{.size = 14, .color = vn::kit::theme(this).text1}.merged(_options.style);
}

QSize PexaSmartTooltipText::sizeHint() const {
  const vn::kit::KitTextLook style = effectiveStyle();
  return {int(std::ceil(QFontMetricsF(style.font(this)).horizontalAdvance(_options.text))),
          int(std::ceil(style.lineHeight(this)))};
}

// A minimum width of 0 lets a layout squeeze the widget below its text's width, which is the case
// the tooltip is there for.
QSize PexaSmartTooltipText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void PexaSmartTooltipText::resizeEvent(QResizeEvent*) { remeasure(); }

void PexaSmartTooltipText::remeasure() {
  const vn::kit::KitTextLook style = effectiveStyle();
  const double maxWidth = width();
  const vn::kit::TextMeasure measured = vn::kit::measureText(style.font(this), style.lineHeight(this), _options.text,
                                                             maxWidth, std::max(1, _options.maxLines));
  // The 0.01 absorbs rounding in the text metrics: at a width of 100, a line of 100.005 still fits
  // and one of 100.02 is cut off.
  _cutOff = measured.didExceedMaxLines || measured.longestLine > maxWidth + 0.01;
  // Starting from the tooltip's present options keeps what is not set here, such as the
  // preferBelow = false from the constructor.
  vn::kit::KitHoverTooltip::Options tip = _tooltip->options();
  tip.message = _cutOff ? _options.tooltipMessage.value_or(_options.text) : QString();
  // The style is passed on as given, not merged with the defaults of effectiveStyle(); with
  // neither style set, the tooltip gets none.
  tip.textStyle = _options.tooltipStyle ? _options.tooltipStyle : _options.style;
  _tooltip->setOptions(std::move(tip));
}

void PexaSmartTooltipText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const vn::kit::KitTextLook style = effectiveStyle();
  vn::kit::paintText(painter, QRectF(rect()), style.font(this), style.lineHeight(this), _options.text,
                     _options.textAlign | Qt::AlignVCenter, 1, style.color.value_or(vn::kit::theme(this).text1));
}
