#include "keyboard_mode_type.h"

#include "app_localizations.h"

using namespace Qt::Literals::StringLiterals;

QString keyboardModeTypeText(KeyboardModeType type) {
  switch (type) {
    case KeyboardModeType::mobile: return u"KeyboardModeType.mobile"_s;
    case KeyboardModeType::desktop: return u"KeyboardModeType.desktop"_s;
    case KeyboardModeType::game: return u"KeyboardModeType.game"_s;
    case KeyboardModeType::shortcut: return u"KeyboardModeType.shortcut"_s;
  }
  return {};
}

QString KeyboardModeTypeExtension::getDisplayText(KeyboardModeType type, const AppLocalizations& texts) {
  switch (type) {
    case KeyboardModeType::mobile: return texts.customKeyboardMobile();
    case KeyboardModeType::desktop: return texts.customKeyboardDesktop();
    case KeyboardModeType::game: return texts.customKeyboardGame();
    case KeyboardModeType::shortcut: return texts.customKeyboardShortcut();
  }
  return {};
}
