#pragma once

#include <QtCore/QString>

class AppLocalizations;

// The on-screen keyboard's modes, in index order. `game` has a name but no tab offers it.
enum class KeyboardModeType { mobile, desktop, game, shortcut };

// "KeyboardModeType.mobile", ...
QString keyboardModeTypeText(KeyboardModeType type);

class KeyboardModeTypeExtension final {
 public:
  KeyboardModeTypeExtension() = delete;
  // The tab's name in `texts`.
  static QString getDisplayText(KeyboardModeType type, const AppLocalizations& texts);
};
