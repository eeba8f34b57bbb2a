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
// floating bar above the tab bar and the toast of a shortcut just sent. They start as the
// shortcut screens' own widgets and state; tests may replace them.
struct RdKeyboardPanelHooks {
  struct ShortcutKeyDown {
    QList<RdKeyboardKeyButtonModel> keys;
    std::optional<QString> name;
  };
  // The Shortcut tab's content (`RdShortcutListWidget`).
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<RemoteDesktopVM>& viewModel)> shortcutList;
  // The floating shortcut bar (`RdShortcutTabBarWidget`), shown while the session asks for it.
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<RemoteDesktopVM>& viewModel)> shortcutTabBar;
  // The keys of the shortcut being sent and its name in the texts of `context` (no name without
  // one: the tip choice only asks whether the toast shows); none when no shortcut toast shows.
  std::function<std::optional<ShortcutKeyDown>(const RemoteDesktopVM& viewModel, const QWidget* context)>
      shortcutKeyDown;

  static RdKeyboardPanelHooks& instance();
  // Back to the shortcut screens' own.
  static void reset();
};
