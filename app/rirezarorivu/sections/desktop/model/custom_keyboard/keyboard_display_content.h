#pragma once

#include <QtCore/QString>

#include <optional>

#include "icon/pexa_icon_data.h"
#include "keyboard_display_config_model.h"

// What one key face shows on one host: the icon (drawn only when the configuration shows icons)
// and the two texts the configuration asked for.
struct KeyboardDisplayContent {
  PexaIconData icon;
  std::optional<QString> text1;
  std::optional<QString> text2;
  KeyboardDisplayConfigModel config;

  // Asked for and not empty: "" hides its slot.
  bool shouldShowText1() const { return config.showText1 && text1 && !text1->isEmpty(); }
  bool shouldShowText2() const { return config.showText2 && text2 && !text2->isEmpty(); }
  bool shouldShowIcon() const { return config.showIcon && !icon.isNull(); }
};
