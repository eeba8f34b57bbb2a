#include "single_device_icon_button.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"

SingleDeviceIconButton::SingleDeviceIconButton(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setFixedSize(kSize, kSize);
  setCursor(Qt::PointingHandCursor);
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  _tooltip = new vn::kit::KitHoverTooltip(this, {.message = _options.tooltip, .waitMs = _options.tooltipWaitMs});
}

SingleDeviceIconButton::~SingleDeviceIconButton() = default;

bool SingleDeviceIconButton::hovered() const { return _interaction->hovered(); }

void SingleDeviceIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  if (_interaction->hovered()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.fill2);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  const double side = _options.glyphSize;
  const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  PexaIconFonts::paint(painter, square, PexaIconData(_options.glyph), _options.color.value_or(theme.text1));
}
