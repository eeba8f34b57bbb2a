/*
 * Turns one set of arguments into a ready item view. Each public builder goes through build(),
 * which takes the options from itemOptions() and then applies the destination's visibility. Hover
 * and selection are fixed here by comparing handler types, so later changes have to be made on the
 * view itself.
 */
#include "navigation_item_helper.h"

#include "nav_horizontal_item_widget.h"
#include "nav_pure_item_widget.h"
#include "nav_vertical_item_widget.h"

namespace {

template <class View>
View* build(const NavigationItemArgs& args, QWidget* parent) {
  auto* view = new View(NavigationItemHelper::itemOptions(args), parent);
  // Hidden explicitly, the view stays hidden when its parent is shown. A visible one is left
  // alone, as it appears with its parent.
  if (args.checkVisibility && !args.destination.visible) view->hide();
  return view;
}

}  // namespace

NavItemOptions NavigationItemHelper::itemOptions(const NavigationItemArgs& args) {
  NavItemOptions options;
  options.destination = args.destination;
  const DestinationHandlerType type = args.destination.handlerType;
  options.selected = type == args.selectedHandlerType;
  options.hovered = type == args.hoveredHandlerType;
  options.textStyle = options.selected ? args.selectedTextStyle : args.unselectedTextStyle;
  options.iconTheme = options.selected ? args.selectedIconTheme : args.unselectedIconTheme;
  const int index = args.index;
  if (args.onTap) {
    // The callback, index and type are captured by value, because `args` may be gone when the tap
    // comes. Without a callback onTap stays empty.
    options.onTap = [tap = args.onTap, index, type] { tap(index, type); };
  }
  if (args.onHover) {
    options.onHover = [hover = args.onHover, type](bool entered, QPointF position) { hover(entered, type, position); };
  }
  return options;
}

NavHorizontalItemWidget* NavigationItemHelper::buildHorizontalItem(const NavigationItemArgs& args, QWidget* parent) {
  return build<NavHorizontalItemWidget>(args, parent);
}

NavVerticalItemWidget* NavigationItemHelper::buildVerticalItem(const NavigationItemArgs& args, QWidget* parent) {
  return build<NavVerticalItemWidget>(args, parent);
}

NavPureItemWidget* NavigationItemHelper::buildPureItem(const NavigationItemArgs& args, QWidget* parent) {
  NavigationItemArgs pure = args;
  // Both styles are cleared since itemOptions() picks one of them by selection. The work is done
  // on a copy, as the caller's arguments are const.
  pure.selectedTextStyle = {};
  pure.unselectedTextStyle = {};
  return build<NavPureItemWidget>(pure, parent);
}
