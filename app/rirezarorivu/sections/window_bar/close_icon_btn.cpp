/*
 * Paints a close glyph over a rounded box, with hover, press and tap tracked by a KitInteraction.
 * Its change signal only asks for a repaint; the colours are worked out afresh from the current
 * state in paintEvent.
 */
#include "close_icon_btn.h"

#include <QtGui/QPainter>

#include <cmath>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

namespace {
constexpr int kCloseIconGlyph = 59068;
}

CloseIconBtn::CloseIconBtn(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  vn::kit::KitInteraction::Options look;
  look.pressHoldMs = 300;
  _interaction = new vn::kit::KitInteraction(this, look);
  _interaction->onTap = [this] {
    if (_options.onTap) {
      // The tap may close the page and delete this button; nothing of it is touched afterwards.
      const std::function<void()> tap = _options.onTap;
      // Calling the local copy keeps the callable alive even if _options is destroyed during the
      // call.
      tap();
    }
  };
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
}

CloseIconBtn::~CloseIconBtn() = default;

bool CloseIconBtn::isHovered() const { return _interaction->hovered(); }

bool CloseIconBtn::isPressed() const { return _interaction->pressed(); }

QColor CloseIconBtn::boxColor() const {
  // Pressed is tested first because a pressed button is usually hovered as well.
  if (isPressed()) return _options.pressedColor.value_or(QColor::fromRgba(kDefaultStateColor));
  if (isHovered()) return _options.hoverColor.value_or(QColor::fromRgba(kDefaultStateColor));
  return _options.backgroundColor.value_or(QColor(Qt::transparent));
}

QSize CloseIconBtn::sizeHint() const {
  // A fractional icon size is rounded up so the glyph is not cut: 12 with padding 4 gives 20, 12.5
  // gives 21.
  const int side = static_cast<int>(std::ceil(_options.iconSize)) + 2 * _options.padding;
  return {side, side};
}

void CloseIconBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor box = boxColor();
  if (box.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(box);
    painter.drawRoundedRect(QRectF(rect()), _options.radius, _options.radius);
  }
  const QColor glyph = _options.iconColor.value_or(vn::kit::theme(this).text2);
  // The glyph follows the real size, not iconSize: 20 by 20 with padding 4 leaves 12 by 12, and a
  // larger layout enlarges it.
  const QRectF square(_options.padding, _options.padding, width() - 2.0 * _options.padding,
                      height() - 2.0 * _options.padding);
  PexaIconFonts::paint(painter, square, PexaIconData(kCloseIconGlyph), glyph);
}
