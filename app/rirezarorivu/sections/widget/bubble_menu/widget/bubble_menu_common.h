#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_item_model.h"

class QWidget;

// The look of a PC menu panel.
struct BubbleMenuStyle {
  QColor background;
  QColor shadow;
  QColor surfaceTint;
  double radius = 8;
  QColor border;
  std::optional<Qt::Alignment> alignment;
};

// One entry of a PC menu as the menu anchors draw it: a plain button for an item without a submenu,
// or a submenu button that opens `children` beside it.
struct BubbleMenuEntry {
  enum class Kind { button, submenu };

  Kind kind = Kind::button;
  std::shared_ptr<BubbleMenuItemModel> item;
  // Buttons: whether the entry takes taps, and whether a tap closes the menu.
  bool enabled = false;
  bool closeOnActivation = false;
  double width = 0;
  // A button's collapsed entries, or a submenu's entries.
  QList<BubbleMenuEntry> children;
  // Submenus: where the submenu opens relative to the entry, and its height (0: by its content).
  QPointF submenuOffset;
  double menuHeight = 0;
  std::function<void()> closeRootMenu;
};

// The builder of menu entries the PC menus share.
class BubbleMenuCommon final {
 public:
  BubbleMenuCommon() = delete;

  // One entry per item, in order, `width` wide.
  static QList<BubbleMenuEntry> menuList(const BubbleMenuItemList& items, double width,
                                         std::function<void()> closeRootMenu = {});
  static BubbleMenuStyle getMenuStyle(const QWidget* context, std::optional<Qt::Alignment> alignment = std::nullopt);
};
