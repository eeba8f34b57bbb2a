#pragma once

#include <QtGui/QColor>

#include <optional>

// Which of a key's texts a face slot shows: its platform name or its platform short label.
enum class KeyboardTextSource { text, abbreviatedText };
// Icon and texts side by side, spread evenly, or stacked and centred.
enum class KeyboardLayoutDirection { horizontal, vertical };

// The style of one text of a key face.
struct KeyboardTextStyle {
  QColor color;
  double fontSize = 14;
  int fontWeight = 400;
  double lineHeight = 1.2;

  bool operator==(const KeyboardTextStyle&) const = default;
};

// How a key face shows its icon and its two texts.
class KeyboardDisplayConfigModel final {
 public:
  bool showIcon = true;
  bool showText1 = true;
  bool showText2 = false;
  KeyboardTextSource text1Source = KeyboardTextSource::abbreviatedText;
  KeyboardTextSource text2Source = KeyboardTextSource::text;
  std::optional<KeyboardTextStyle> text1Style;
  std::optional<KeyboardTextStyle> text2Style;
  double iconSize = 16;
  KeyboardLayoutDirection layoutDirection = KeyboardLayoutDirection::vertical;
  bool reverseOrder = false;

  // Black at 0.8, 14 px, weight 400, line height 1.2: what a face uses for a text without a style.
  static KeyboardTextStyle _defaultTextStyle();

  // The icon alone.
  static const KeyboardDisplayConfigModel& iconOnlyDisplayConfig();
  // The icon and the short label; what a key without a configuration shows.
  static const KeyboardDisplayConfigModel& defaultDisplayConfig();
  // A key cap of a digit or punctuation key: the shifted symbol above the key's name.
  static const KeyboardDisplayConfigModel& dualTextDisplayConfig();

  // A copy at another icon size, stacked vertically.
  KeyboardDisplayConfigModel copyWith(double newIconSize) const;

  bool operator==(const KeyboardDisplayConfigModel&) const = default;
};
