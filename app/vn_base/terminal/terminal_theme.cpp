#include "terminal_theme.h"

namespace vn::terminal {

TerminalTheme TerminalTheme::standard() {
  TerminalTheme theme;
  constexpr QRgb kXterm[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                               0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) theme.ansi[static_cast<size_t>(i)] = QColor::fromRgb(kXterm[i]);
  return theme;
}

QColor TerminalTheme::indexed(int index) const {
  if (index < 0) return foreground;
  if (index < 16) return ansi[static_cast<size_t>(index)];
  if (index < 232) {
    const int cube = index - 16;
    constexpr int kSteps[6] = {0, 95, 135, 175, 215, 255};
    return QColor(kSteps[cube / 36], kSteps[(cube / 6) % 6], kSteps[cube % 6]);
  }
  if (index < 256) {
    const int grey = 8 + (index - 232) * 10;
    return QColor(grey, grey, grey);
  }
  return foreground;
}

}  // namespace vn::terminal
