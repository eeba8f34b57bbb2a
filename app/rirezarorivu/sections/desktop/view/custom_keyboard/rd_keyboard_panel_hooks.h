#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "rd_keyboard_key_button_model.h"

class QWidget;
class RemoteDesktopVM;

// What the keyboard panel shows of the user's shortcuts: the list of the Shortcut tab, the
// floating bar above the tab bar and the toast of a shortcut just sent. The shortcut screens fill
// these in; until they do, the list is an empty placeholder of the pending list, there is no
// floating bar and no shortcut toast.
struct RdKeyboardPanelHooks {
  struct ShortcutKeyDown {
    QList<RdKeyboardKeyButtonModel> keys;
    std::optional<QString> name;
  };
  // The Shortcut tab's content (`RdShortcutListWidget`).
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<RemoteDesktopVM>& viewModel)> shortcutList;
  // The floating shortcut bar (`RdShortcutTabBarWidget`), shown while the session asks for it.
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<RemoteDesktopVM>& viewModel)> shortcutTabBar;
  // The keys of the shortcut being sent (`RdKeyboardShortcutVM.isShowShortcutKeyDownTip`); none
  // when no shortcut toast shows.
  std::function<std::optional<ShortcutKeyDown>(const RemoteDesktopVM& viewModel)> shortcutKeyDown;

  static RdKeyboardPanelHooks& instance();
  // Back to the placeholders.
  static void reset();
};
