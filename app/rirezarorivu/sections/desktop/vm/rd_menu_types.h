#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "bubble_menu_type.h"
#include "desktop_display_readers.h"
#include "rd_setting_enums.h"

class AppLocalizations;

// The device keys of a phone or tablet host, in the order the keys' positions are sent.
enum class MobileKeyBoard { menu, home, back, volumeUp, volumeDown, lockScreen, powerOff, restart };

// The key combinations the keyboard code sends for the shortcut entries of the menus.
enum class BubbleShortcutKeysType {
  shortcutCtrlAltDel,
  shortcutWinL,
  shortcutOpenExplorer,
  shortcutLogoffRemote,
  shortcutOpenConsole,
  shortcutOpenTaskManager,
  shortcutShutdownRemote,
  shortcutRestartRemote,
  shortcutOpenDispatchCenter,
  shortcutShowDesktop,
  shortcutShowAPPWindows,
  shortcutSwitchDesktopLeft,
  shortcutSwitchDesktopRight,
};

namespace bubble_shortcut_keys {
// The kind of the same name; every tap type that names no combination is `shortcutCtrlAltDel`.
BubbleShortcutKeysType parseFromBubbleMenuTapType(BubbleMenuTapType tapType);
}  // namespace bubble_shortcut_keys

// The label of an image quality of a mobile host; the empty text for any other value.
namespace mobile_image_quality_data {
QString label(MobileImageQuality quality, const AppLocalizations& l10n);
}  // namespace mobile_image_quality_data

// What the menus read of one split-screen window: its channel and the display settings of its
// remote screen (the split-screen records give them).
struct RdMenuSplitScreenDisplays {
  int channelId = 0;
  QList<RDisplaySettingItem> displaySettingList;
  QList<RDisplaySettingItem> displaySettingListAtStart;
  std::optional<RDisplaySettingItem> originDisplaySetting;
  RDisplaySettingItem currentDisplaySetting;
};
