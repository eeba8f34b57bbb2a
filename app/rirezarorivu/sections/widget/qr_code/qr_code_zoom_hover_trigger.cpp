/*
 * Paints a dimmed rounded cover with a centred zoom disc and passes taps to the owner's callback;
 * when it is shown is left to the owner.
 */
#include "qr_code/qr_code_zoom_hover_trigger.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"

namespace {

constexpr QRgb kDim = 0x19000000;
constexpr QRgb kDiscBorder = 0xFFF2F3F5;
constexpr QRgb kDiscShadow = 0x3D000000;
constexpr QRgb kGlyph = 0xFF484848;
constexpr double kRadius = 8;
constexpr double kDisc = 24;
constexpr int kZoomGlyph = 0xE7F4;

}  // namespace

QrCodeZoomHoverTrigger::QrCodeZoomHoverTrigger(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setCursor(Qt::PointingHandCursor);
  auto* interaction = new vn::kit::KitInteraction(this, {});
  // The callback is looked up at each tap, and an empty one makes the tap do nothing.
  interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
}

QrCodeZoomHoverTrigger::~QrCodeZoomHoverTrigger() = default;

void QrCodeZoomHoverTrigger::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  vn::kit::fillRoundedRect(painter, rect(), kRadius, QColor::fromRgba(kDim));
  // In a widget 100 wide the disc starts at (100 - 24) / 2 = 38. The shadow is painted first, then
  // the white fill, then the border, so each later step covers what lies beneath.
  const QRectF disc(QPointF((width() - kDisc) / 2, (height() - kDisc) / 2), QSizeF(kDisc, kDisc));
  vn::kit::paintShadow(painter, disc, kDisc / 2, {QColor::fromRgba(kDiscShadow), {}, 2, 2});
  vn::kit::fillRoundedRect(painter, disc, kDisc / 2, Qt::white);
  vn::kit::strokeRoundedRect(painter, disc, kDisc / 2, QColor::fromRgba(kDiscBorder), 1);
  const double glyph = 14;
  PexaIconFonts::paint(painter, QRectF(disc.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
                       PexaIconData(kZoomGlyph), QColor::fromRgba(kGlyph));
}
