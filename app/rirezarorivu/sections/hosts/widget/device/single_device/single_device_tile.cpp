/*
 * Draws a feature tile as a rounded face with a centred title and passes its taps on. The
 * KitInteraction follows the pointer; its changes trigger a repaint, and paintEvent reads the
 * hover state afresh to pick the colours. The look is fixed at construction, while dimming can
 * change later through setDimmed.
 */
#include "single_device_tile.h"

#include <QtGui/QPainter>

#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

SingleDeviceTile::SingleDeviceTile(Look look, QString title, bool dimmed, bool disabled, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), _look(look), _title(std::move(title)), _dimmed(dimmed), _disabled(disabled) {
  setObjectName(u"singleDeviceTile"_s);
  setCursor(disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  setMinimumHeight(look == Look::grid ? 48 : 64);
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->setDisabled(disabled);
  // The disabled state is checked here as well as in the interaction, and an empty callback is
  // allowed: the tap then does nothing.
  _interaction->onTap = [onTap = std::move(onTap), this] {
    if (!_disabled && onTap) onTap();
  };
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
}

SingleDeviceTile::~SingleDeviceTile() = default;

void SingleDeviceTile::setDimmed(bool dimmed) {
  if (_dimmed == dimmed) return;
  _dimmed = dimmed;
  update();
}

void SingleDeviceTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const bool hovered = _interaction->hovered() && !_disabled;
  QColor face;
  QColor ink;
  // Dimming shows only in the preview, as title alpha 140 instead of 255; the grid ignores it and
  // shows the disabled state through the ink.
  if (_look == Look::preview) {
    face = QColor(255, 255, 255, hovered ? 64 : 38);
    ink = QColor(255, 255, 255, _dimmed ? 140 : 255);
  } else {
    face = hovered ? theme.fill2 : theme.fill1;
    ink = _disabled ? theme.text5 : theme.text1;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(face);
  // The half-pixel inset keeps the antialiased edge inside the widget: a tile 200 wide has its
  // face from 0.5 to 199.5.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  QFont font = painter.font();
  font.setPixelSize(_look == Look::preview ? 16 : 14);
  painter.setFont(font);
  if (_look == Look::preview) {
    // The white title lies on the host's picture, which can be as light as the title itself (a
    // bright screen, the placeholder's pale bubble): a dark rim keeps it readable on any picture.
    painter.setPen(QColor(0, 0, 0, _dimmed ? 48 : 96));
    // The eight one-pixel shifts form the rim, so they must be drawn before the title, which
    // covers their overlap.
    for (const QPoint& step : {QPoint(-1, -1), QPoint(0, -1), QPoint(1, -1), QPoint(-1, 0), QPoint(1, 0), QPoint(-1, 1),
                               QPoint(0, 1), QPoint(1, 1)}) {
      painter.drawText(rect().translated(step), Qt::AlignCenter | Qt::TextWordWrap, _title);
    }
  }
  painter.setPen(ink);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, _title);
}
