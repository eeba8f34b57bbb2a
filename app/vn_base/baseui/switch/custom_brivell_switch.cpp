/*
 * Paints a pill track and a thumb whose place comes from a KitAnimation running between 0 and 1. A
 * tap only reports the opposite value; the thumb starts to move when the owner answers through
 * setOptions with a changed value. Track colour is read from the options at paint time, while the
 * sizes come from the members copied in the constructor.
 */
#include "custom_brivell_switch.h"

#include <QtGui/QPainter>

#include "kit/kit_animation.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"

using vn::kit::KitAnimation;
using vn::kit::KitInteraction;

namespace {

constexpr qint64 kSlideMs = 200;
constexpr int kAskedWidth = 40;
constexpr int kAskedHeight = 24;

}  // namespace

CustomBrivellSwitch::CustomBrivellSwitch(Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _trackWidth(_options.trackWidth),
      _trackHeight(_options.trackHeight),
      _thumbSize(_options.thumbSize),
      _thumbGap(_options.thumbGap) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _position = std::make_unique<KitAnimation>(kSlideMs, KitAnimation::easeInOut(), [this] { update(); });
  // The starting position is set directly, so a switch created on does not slide in from off.
  _position->setValue(_options.value ? 1.0 : 0.0);
  auto* interaction = new KitInteraction(this, {.takesTaps = true});
  interaction->onTap = [this] {
    if (!_options.canToggle) return;
    setFocus(Qt::MouseFocusReason);
    if (_options.onChanged) _options.onChanged(!_options.value);
  };
}

CustomBrivellSwitch::~CustomBrivellSwitch() = default;

void CustomBrivellSwitch::setOptions(Options options) {
  // Compared before the options are overwritten; a call that changes only colours must not restart
  // the slide.
  const bool moved = options.value != _options.value;
  _options = std::move(options);
  if (moved) _position->animateTo(_options.value ? 1.0 : 0.0);
  updateGeometry();
  update();
}

double CustomBrivellSwitch::position() const { return _position->curved(); }

double CustomBrivellSwitch::thumbLeft() const {
  const QMargins insets = _options.insets.value_or(QMargins());
  // The travel is the track less the thumb and both gaps. With track 40, thumb 16 and gap 4 it is
  // 16, so the thumb's left edge goes from 4 to 20, before insets.
  return insets.left() + _thumbGap + position() * (_trackWidth - _thumbSize - 2 * _thumbGap);
}

QColor CustomBrivellSwitch::trackPaintColor() const {
  // The colour changes at once with the value; only the thumb moves.
  if (_options.value) return _options.canToggle ? _options.activeColor : _options.disabledActiveColor;
  return _options.canToggle ? _options.trackColor : _options.disabledTrackColor;
}

QSize CustomBrivellSwitch::sizeHint() const {
  const QMargins insets = _options.insets.value_or(QMargins());
  return {kAskedWidth + insets.left() + insets.right(), kAskedHeight + insets.top() + insets.bottom()};
}

void CustomBrivellSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QMargins insets = _options.insets.value_or(QMargins());
  const QPointF origin(insets.left(), insets.top());
  // A radius of half the height makes the ends full half circles.
  vn::kit::fillRoundedRect(painter, QRectF(origin, QSizeF(_trackWidth, _trackHeight)), _trackHeight / 2,
                           trackPaintColor());
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(thumbLeft(), origin.y() + (_trackHeight - _thumbSize) / 2, _thumbSize, _thumbSize));
}
