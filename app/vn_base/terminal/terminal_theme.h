#pragma once

#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <array>

namespace vn::terminal {

// The colours of a terminal view. `ansi` holds black, red, green, yellow, blue, magenta, cyan,
// white and their bright forms, in the order SGR 30-37 and 90-97 name them.
struct TerminalTheme {
  QColor foreground{0xCC, 0xCC, 0xCC};
  QColor background{0x0C, 0x0C, 0x0C};
  QColor cursor{0xCC, 0xCC, 0xCC};
  QColor selection{0x80, 0x80, 0x80, 0x80};
  std::array<QColor, 16> ansi{};
  QColor searchHitBackground{0xFF, 0xFF, 0x00};
  QColor searchHitBackgroundCurrent{0x80, 0x80, 0x80};
  QColor searchHitForeground{0x00, 0x00, 0x00};

  // The xterm colours for the 16 ANSI entries.
  static TerminalTheme standard();
  // An indexed colour: 0-15 from `ansi`, 16-231 the 6x6x6 cube, 232-255 the grey ramp.
  QColor indexed(int index) const;
};

// The text of a terminal view: a font size in points, the line height as a multiple of the size,
// and the families tried in order.
struct TerminalTextStyle {
  double fontSize = 13;
  double height = 1.2;
  QStringList fontFamilies{QStringLiteral("monospace")};
};

}  // namespace vn::terminal
