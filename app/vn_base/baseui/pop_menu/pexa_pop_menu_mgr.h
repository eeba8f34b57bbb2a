#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "pop_menu/pexa_pop_menu_instance.h"

// The named values of PexaPopMenuMgr::showMenu, with their defaults.
template <typename T = std::monostate>
struct PexaPopMenuShowOptions {
  QList<PexaPopMenuItem<T>> items;
  std::function<QWidget*(QWidget* parent)> menuWidget;
  std::function<void(int index, const PexaPopMenuItem<T>& item)> callback;
  bool closeOnTapOutside = true;
  std::function<void()> onTapOutside;
  // Wait before showing; the show always comes on a later turn of the loop, also for 0.
  int delayMs = 0;
  // Added to the menu's top (down) and left (right).
  double extHeight = 0;
  double extWidth = 0;
  // Close the open menu first and show this one in its place.
  bool hideLastPopover = false;
  double itemHeight = 36;
  int maxShowCount = 10;
  std::optional<QString> name;
  double popMenuWidth = 136;
  PopMenuPosition position = PopMenuPosition::rightBottom;
};

// The app-wide pop menu: one shared slot, so at most one menu shown through here is open, and the
// name of the last menu shown (kept after it closes, cleared only by removeEntry).
class PexaPopMenuMgr final {
 public:
  PexaPopMenuMgr() = delete;

  // `context`: the calling component (the menu goes into its overlay; the show is skipped when it
  // is gone by then); `key`: the target the menu is placed against.
  template <typename T = std::monostate>
  static void showMenu(QWidget* context, QWidget* key, PexaPopMenuShowOptions<T> options = {});
  // Closes the shared menu when one is open and forgets the name.
  static void removeEntry();
  static std::optional<QString> currentMenuName();
  static PexaPopMenuInstance& instance();

 private:
  // Runs `show` after `delayMs` unless `context` has gone; nothing cancels it.
  static void schedule(int delayMs, QPointer<QWidget> context, std::function<void()> show);
  static void setCurrentMenuName(std::optional<QString> name);
};

template <typename T>
void PexaPopMenuMgr::showMenu(QWidget* context, QWidget* key, PexaPopMenuShowOptions<T> options) {
  int maxShowCount = options.maxShowCount;
  if (!PexaPopMenuInstance::checkArguments("[pop_menu_mgr] [showMenu] ", options.items.isEmpty(),
                                           bool(options.menuWidget), maxShowCount)) {
    return;
  }
  if (options.hideLastPopover) removeEntry();
  QPointer<QWidget> target = key;
  schedule(options.delayMs, context, [context = QPointer<QWidget>(context), target, maxShowCount,
                                      options = std::move(options)]() mutable {
    setCurrentMenuName(options.name);
    instance().showMenu<T>(context, options.extHeight, options.extWidth, options.hideLastPopover, target, maxShowCount,
                           PexaPopMenuInstanceOptions<T>{.items = std::move(options.items),
                                                         .menuWidget = std::move(options.menuWidget),
                                                         .callback = std::move(options.callback),
                                                         .position = options.position,
                                                         .popMenuWidth = options.popMenuWidth,
                                                         .itemHeight = options.itemHeight,
                                                         .closeOnTapOutside = options.closeOnTapOutside,
                                                         .onTapOutside = std::move(options.onTapOutside),
                                                         .useOnTapDown = false});
  });
}
