/*
 * Builds a status card from a glyph and the caller's widget in one row, then paints the border and
 * background behind them. The glyph and its colour come from the notice styles and are fixed at
 * construction, while the card's own colours are read from the theme at each paint.
 */
#include "notice/pexa_hint.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>

#include "icon/glyph_icon.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "notice/notice_widget_style.h"

namespace {

NoticeWidgetStyle styleOf(PexaHintType type) {
  switch (type) {
    case PexaHintType::success: return NoticeWidgetStyle::successStyle();
    case PexaHintType::warning: return NoticeWidgetStyle::warningStyle();
    case PexaHintType::error: return NoticeWidgetStyle::errorStyle();
  }
  // Reached only by a value outside the three enumerators.
  return NoticeWidgetStyle::normalStyle();
}

}  // namespace

PexaHint::PexaHint(PexaHintType type, QWidget* content, QWidget* parent)
    : QWidget(parent), _type(type), _content(content) {
  setMaximumWidth(kMaxWidth);
  setMinimumHeight(kMinHeight);
  // Maximum makes the size hint the upper limit, so the card hugs its content and can shrink but
  // does not stretch across a wide row.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 26));
  shadow->setOffset(0, 2);
  shadow->setBlurRadius(4);
  setGraphicsEffect(shadow);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
  row->setSpacing(0);
  const NoticeWidgetStyle style = styleOf(type);
  _icon = new GlyphIcon({.icon = style.icon, .size = kIconSize, .color = style.iconColor}, this);
  _icon->setFixedSize(kIconSize, kIconSize);
  row->addWidget(_icon, 0, Qt::AlignVCenter);
  if (_content != nullptr) {
    _content->setParent(this);
    // Preferred lets the content go below its hint horizontally; its vertical policy is kept.
    _content->setSizePolicy(QSizePolicy::Preferred, _content->sizePolicy().verticalPolicy());
    row->addWidget(_content, 1, Qt::AlignVCenter);
  }
}

PexaHint::~PexaHint() = default;

void PexaHint::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  // Half a pixel inwards puts the 1 wide pen wholly inside the widget: at width 100 the left line
  // covers 0 to 1 and the right one 99 to 100.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(palette.border2, 1));
  painter.setBrush(palette.bg4);
  painter.drawRoundedRect(box, kRadius, kRadius);
}
