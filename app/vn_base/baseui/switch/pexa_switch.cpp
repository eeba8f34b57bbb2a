/*
 * Translates the app-level options into the complete colours and sizes of an inner
 * CustomBrivellSwitch, which does the painting, the taps and the animation. Hover is tracked here,
 * and each change of hover or options passes a freshly derived set down through rebuild().
 */
#include "pexa_switch.h"

#include "switch/custom_brivell_switch.h"

namespace {

// Hover affects only the two enabled colours; the disabled ones are the same either way. Unset
// sizes follow the track: thumb 12 with gap 2 for small, 16 with 4 for normal.
CustomBrivellSwitch::Options switchOptions(const PexaSwitch::Options& o, bool hovered) {
  const QSizeF track = PexaSwitch::trackSize(o.sizeType);
  const bool small = o.sizeType == PexaSwitchSizeType::small;
  const QColor blue = QColor::fromRgba(KColor::kBlue);
  return {.value = o.enabled,
          .onChanged = o.onChanged,
          .canToggle = o.canToggle,
          .activeColor = hovered && o.activeHoverColor ? *o.activeHoverColor : blue,
          .disabledActiveColor = o.disabledActiveColor.value_or(KColor::pexablueDisabled()),
          .trackColor = hovered && o.inactiveHoverColor ? *o.inactiveHoverColor
                                                        : o.inactiveColor.value_or(QColor::fromRgba(0xFFC9CDD4)),
          .disabledTrackColor = o.disabledInactiveColor.value_or(QColor::fromRgba(0xFFF2F3F5)),
          .trackWidth = track.width(),
          .trackHeight = track.height(),
          .insets = o.insets,
          .thumbSize = o.thumbSize.value_or(small ? 12 : 16),
          .thumbGap = o.thumbGap.value_or(small ? 2 : 4)};
}

}  // namespace

QSizeF PexaSwitch::trackSize(PexaSwitchSizeType type) {
  return type == PexaSwitchSizeType::small ? QSizeF(28, 16) : QSizeF(40, 24);
}

PexaSwitch::PexaSwitch(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _switch = new CustomBrivellSwitch(switchOptions(_options, false), this);
  // Focus given to this wrapper goes to the inner switch.
  setFocusProxy(_switch);
}

PexaSwitch::~PexaSwitch() = default;

void PexaSwitch::setOptions(Options options) {
  _options = std::move(options);
  rebuild();
}

// A hover change leaves the value as it was, so the inner switch recolours without sliding.
void PexaSwitch::rebuild() { _switch->setOptions(switchOptions(_options, _hovered)); }

QSize PexaSwitch::sizeHint() const { return _switch->sizeHint(); }

void PexaSwitch::enterEvent(QEnterEvent*) {
  _hovered = true;
  rebuild();
}

void PexaSwitch::leaveEvent(QEvent*) {
  _hovered = false;
  rebuild();
}

// There is no layout here, so the inner switch has to be fitted by hand.
void PexaSwitch::resizeEvent(QResizeEvent*) { _switch->setGeometry(rect()); }
