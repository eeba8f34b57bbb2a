#pragma once

#include <QtGui/QRgb>

#include <cstdint>

namespace vn::terminal {

// A colour as the terminal output chose it: the theme's default, one of the 256 indexed colours
// (0 to 15 are the theme's ANSI colours) or a direct RGB value.
struct TerminalColor {
  enum class Kind : uint8_t { defaultColor, indexed, rgb };
  Kind kind = Kind::defaultColor;
  uint8_t index = 0;
  QRgb rgb = 0;

  friend bool operator==(const TerminalColor&, const TerminalColor&) = default;
};

// One screen cell. A wide character fills its cell and the next one, whose `ch` is 0.
struct TerminalCell {
  char32_t ch = 0;
  uint8_t width = 1;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool reverse = false;
  TerminalColor fg;
  TerminalColor bg;
};

}  // namespace vn::terminal
