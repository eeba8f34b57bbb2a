/*
 * Paints a status dot and a port name by hand, without child widgets. The connected flag picks the
 * colours and the wide flag picks the font size and width; the constructor fixes the size from
 * sizeHint(), and paintEvent() lays everything out inside it.
 */
#include "cables_info_widget.h"

#include <QtGui/QPainter>

#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

namespace {

constexpr int kDot = 6;
constexpr int kGap = 8;
constexpr int kPadding = 4;

}  // namespace

CablesInfoWidget::CablesInfoWidget(bool isConnected, QString name, bool isWide, QWidget* parent)
    : QWidget(parent), _isConnected(isConnected), _name(std::move(name)), _isWide(isWide) {
  setObjectName(QStringLiteral("CablesInfoWidget"));
  setFixedSize(sizeHint());
}

CablesInfoWidget::~CablesInfoWidget() = default;

QColor CablesInfoWidget::dotColor() const {
  return _isConnected ? QColor::fromRgba(kConnectedColor) : vn::kit::theme(this).grey2;
}

QColor CablesInfoWidget::textColor() const {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  return _isConnected ? colors.text1 : colors.text2;
}

QSize CablesInfoWidget::sizeHint() const {
  const QFontMetrics metrics(vn::kit::font(this, fontPixelSize()));
  // The height follows the font: a 17-pixel line gives 17 + 2 * 4 = 25.
  return {_isWide ? 124 : 110, metrics.height() + 2 * kPadding};
}

void CablesInfoWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Dividing by 2.0 keeps the half pixel: at height 25 the dot starts at 9.5, exactly centred.
  const QRectF dot(0, (height() - kDot) / 2.0, kDot, kDot);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dotColor());
  painter.drawRoundedRect(dot, kDot / 2.0, kDot / 2.0);
  painter.setFont(vn::kit::font(this, fontPixelSize()));
  painter.setPen(textColor());
  // The name starts at 6 + 8 = 14, leaving 110 pixels when wide and 96 when compact; longer names
  // end in an ellipsis.
  const QRect text(kDot + kGap, 0, width() - kDot - kGap, height());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(_name, Qt::ElideRight, text.width()));
}
