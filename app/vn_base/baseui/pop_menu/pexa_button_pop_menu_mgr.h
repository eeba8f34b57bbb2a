#pragma once

#include <QtCore/QList>

#include <functional>

#include "pop_menu/pexa_button_pop_menu.h"
#include "popover/pexa_popover_base.h"

// The one app-wide button drop-down menu. Its right edge lies on the target button's right edge
// plus `offsetX`, its top 6 below the button. A press on the button itself leaves it alone (the
// button's handler toggles it); a press anywhere else closes it. The close callback runs once per
// shown menu, whatever closed it. Showing while a menu is shown closes that one first.
class PexaButtonPopMenuMgr final {
 public:
  PexaButtonPopMenuMgr() = delete;

  static void showMenu(PexaButtonPopMenu::Callback callback, QWidget* context, double offsetX,
                       QList<PexaButtonPopMenuItem> items, QWidget* key, std::function<void()> onClose, double width);
  static void removeEntry();
  // From a showMenu until the next removeEntry.
  static bool isShowing();
  static PexaPop& popover();
  // The menu shown now.
  static PexaButtonPopMenu* menu();
};
