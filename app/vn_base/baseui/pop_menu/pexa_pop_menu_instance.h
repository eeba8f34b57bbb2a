#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "pop_menu/pexa_pop_menu_item.h"
#include "popover/pexa_popover_base.h"

class PexaPopMenu;

// The named values of PexaPopMenuInstance::showMenu, with their defaults.
template <typename T = std::monostate>
struct PexaPopMenuInstanceOptions {
  QList<PexaPopMenuItem<T>> items;
  // A custom body instead of the list, built as a child of `parent`; pass its height as itemHeight.
  std::function<QWidget*(QWidget* parent)> menuWidget;
  // Called on a selection, before the menu closes.
  std::function<void(int index, const PexaPopMenuItem<T>& item)> callback;
  PopMenuPosition position = PopMenuPosition::rightBottom;
  double popMenuWidth = 136;
  double itemHeight = 36;
  bool closeOnTapOutside = true;
  // Called on every press outside the menu, also when it stays open.
  std::function<void()> onTapOutside;
  bool useOnTapDown = false;
};

// One menu slot with its own popover: at most one menu open in it. A component that needs a
// second menu beside the shared one keeps a slot of its own. Showing while a menu is open closes
// it instead, unless `hideLastPopover` replaces it.
class PexaPopMenuInstance final {
 public:
  PexaPopMenuInstance();
  ~PexaPopMenuInstance();

  template <typename T = std::monostate>
  void showMenu(QWidget* context, double extHeight, double extWidth, bool hideLastPopover, QWidget* key,
                int maxShowCount, PexaPopMenuInstanceOptions<T> options = {});
  // Closes the open menu; nothing when none is.
  void removeEntry();
  bool isShowing() const { return _popover.isShowing(); }
  // The open menu.
  PexaPopMenu* menu() const;
  PexaPop& popover() { return _popover; }

  // The common checks of both entry points: logs under `logPrefix` and tells whether to go on;
  // `maxShowCount` below 1 becomes 1.
  static bool checkArguments(const char* logPrefix, bool noItems, bool hasMenuWidget, int& maxShowCount);

 private:
  struct Erased {
    QList<PopMenuRowData> rows;
    std::function<QWidget*(QWidget* parent)> menuWidget;
    std::function<void(int)> callback;
    std::function<void(int)> itemTap;
    PopMenuPosition position = PopMenuPosition::rightBottom;
    double popMenuWidth = 136;
    double itemHeight = 36;
    bool closeOnTapOutside = true;
    std::function<void()> onTapOutside;
    bool useOnTapDown = false;
  };

  void show(QWidget* context, double extHeight, double extWidth, bool hideLastPopover, QWidget* key, int maxShowCount,
            Erased erased);

  PexaPop _popover;

  Q_DISABLE_COPY_MOVE(PexaPopMenuInstance)
};

template <typename T>
void PexaPopMenuInstance::showMenu(QWidget* context, double extHeight, double extWidth, bool hideLastPopover,
                                   QWidget* key, int maxShowCount, PexaPopMenuInstanceOptions<T> options) {
  if (!checkArguments("[pop_menu_mgr] [PexaPopMenuInstance] [showMenu] ", options.items.isEmpty(),
                      bool(options.menuWidget), maxShowCount)) {
    return;
  }
  auto items = std::make_shared<const QList<PexaPopMenuItem<T>>>(std::move(options.items));
  Erased erased;
  erased.rows = popMenuRows(*items);
  erased.menuWidget = std::move(options.menuWidget);
  if (options.callback) {
    erased.callback = [items, callback = std::move(options.callback)](int index) { callback(index, items->at(index)); };
  }
  erased.itemTap = [items](int index) {
    const PexaPopMenuItem<T>& item = items->at(index);
    if (item.onTap) item.onTap(index, item);
  };
  erased.position = options.position;
  erased.popMenuWidth = options.popMenuWidth;
  erased.itemHeight = options.itemHeight;
  erased.closeOnTapOutside = options.closeOnTapOutside;
  erased.onTapOutside = std::move(options.onTapOutside);
  erased.useOnTapDown = options.useOnTapDown;
  show(context, extHeight, extWidth, hideLastPopover, key, maxShowCount, std::move(erased));
}
