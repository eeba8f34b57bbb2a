#pragma once

#include <QtCore/QPointF>

#include <functional>

#include "nav_item_widget.h"

class NavHorizontalItemWidget;
class NavVerticalItemWidget;
class NavPureItemWidget;

// What one item view is made from.
struct NavigationItemArgs {
  PexaNavigationDestination destination;
  DestinationHandlerType hoveredHandlerType = DestinationHandlerType::none;
  int index = 0;
  std::function<void(bool entered, DestinationHandlerType type, QPointF position)> onHover;
  std::function<void(int index, DestinationHandlerType type)> onTap;
  DestinationHandlerType selectedHandlerType = DestinationHandlerType::none;
  NavItemIconTheme selectedIconTheme;
  NavItemTextStyle selectedTextStyle;
  NavItemIconTheme unselectedIconTheme;
  NavItemTextStyle unselectedTextStyle;
  // The item shows only while its destination is visible (a hidden one takes no space).
  bool checkVisibility = false;
};

// Makes the rail's item views from destinations: selected and hovered by handler type, the style
// by selection, the taps and hovers reported with the item's index and handler type.
class NavigationItemHelper final {
 public:
  NavigationItemHelper() = delete;

  static NavHorizontalItemWidget* buildHorizontalItem(const NavigationItemArgs& args, QWidget* parent = nullptr);
  static NavVerticalItemWidget* buildVerticalItem(const NavigationItemArgs& args, QWidget* parent = nullptr);
  // The collapsed item has no label, so the text styles are not used.
  static NavPureItemWidget* buildPureItem(const NavigationItemArgs& args, QWidget* parent = nullptr);

  static NavItemOptions itemOptions(const NavigationItemArgs& args);
};
