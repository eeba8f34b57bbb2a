#include "keyboard_display_config_model.h"

KeyboardTextStyle KeyboardDisplayConfigModel::_defaultTextStyle() {
  QColor black(Qt::black);
  black.setAlphaF(0.8f);
  return KeyboardTextStyle{.color = black, .fontSize = 14, .fontWeight = 400, .lineHeight = 1.2};
}

const KeyboardDisplayConfigModel& KeyboardDisplayConfigModel::iconOnlyDisplayConfig() {
  static const KeyboardDisplayConfigModel config{.showIcon = true, .showText1 = false, .showText2 = false};
  return config;
}

const KeyboardDisplayConfigModel& KeyboardDisplayConfigModel::defaultDisplayConfig() {
  static const KeyboardDisplayConfigModel config{.showIcon = true, .showText1 = true, .showText2 = false};
  return config;
}

const KeyboardDisplayConfigModel& KeyboardDisplayConfigModel::dualTextDisplayConfig() {
  // Made at the first read: the styles come from the default style of that moment.
  static const KeyboardDisplayConfigModel config{.showIcon = false,
                                                 .showText1 = true,
                                                 .showText2 = true,
                                                 .text1Source = KeyboardTextSource::text,
                                                 .text2Source = KeyboardTextSource::abbreviatedText,
                                                 .text1Style = _defaultTextStyle(),
                                                 .text2Style = _defaultTextStyle(),
                                                 .reverseOrder = true};
  return config;
}

KeyboardDisplayConfigModel KeyboardDisplayConfigModel::copyWith(double newIconSize) const {
  KeyboardDisplayConfigModel copy = *this;
  copy.iconSize = newIconSize;
  copy.layoutDirection = KeyboardLayoutDirection::vertical;
  return copy;
}
