#pragma once

// The one look an interactive component shows, chosen in a fixed priority.
namespace vn::kit {

enum class KitState { disabled, pressed, hovered, focused, normal };

// Disabled wins over pressed, pressed over hovered, hovered over a focus that came from the
// keyboard; everything else is the normal look.
constexpr KitState kitState(bool disabled, bool pressed, bool hovered, bool keyboardFocused) {
  if (disabled) return KitState::disabled;
  if (pressed) return KitState::pressed;
  if (hovered) return KitState::hovered;
  if (keyboardFocused) return KitState::focused;
  return KitState::normal;
}

// The candidate of `state` among the five.
template <typename T>
const T& pick(KitState state, const T& normal, const T& hovered, const T& pressed, const T& focused,
              const T& disabled) {
  switch (state) {
    case KitState::disabled:
      return disabled;
    case KitState::pressed:
      return pressed;
    case KitState::hovered:
      return hovered;
    case KitState::focused:
      return focused;
    case KitState::normal:
      break;
  }
  return normal;
}

}  // namespace vn::kit
