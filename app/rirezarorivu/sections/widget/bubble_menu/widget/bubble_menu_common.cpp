/*
 * Turns a list of item models into a tree of menu entries, recursing through submenus and
 * collapsed lists, and fills a panel style from the theme. It creates no widgets.
 */
#include "bubble_menu_common.h"

#include "kit/kit_theme.h"

namespace {

// A type not listed gives a row that ignores taps, so a new interactive type has to be added here.
bool bubbleCommonTakesTaps(BubbleMenuType type) {
  switch (type) {
    case BubbleMenuType::normal:
    case BubbleMenuType::switches:
    case BubbleMenuType::segment:
    case BubbleMenuType::selectedGreen:
    case BubbleMenuType::normalCheckedV2:
    case BubbleMenuType::collapsed:
    case BubbleMenuType::normalBeta:
    case BubbleMenuType::segSlider:
    case BubbleMenuType::settingSection:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Null items are skipped, so the result can be shorter than `items`. An item with both lists
// filled becomes a submenu and its collapsedList is not read.
QList<BubbleMenuEntry> BubbleMenuCommon::menuList(const BubbleMenuItemList& items, double width,
                                                  std::function<void()> closeRootMenu) {
  QList<BubbleMenuEntry> entries;
  entries.reserve(items.size());
  for (const std::shared_ptr<BubbleMenuItemModel>& item : items) {
    if (!item) continue;
    const BubbleMenuType type = item->type.value_or(BubbleMenuType::normal);
    BubbleMenuEntry entry;
    entry.item = item;
    entry.width = width;
    entry.closeRootMenu = closeRootMenu;
    // subWidth sizes the level below, not this entry: with width 240 and subWidth 300 the entry
    // stays 240 and its children get 300.
    const double childWidth = item->subWidth.value_or(width);
    if (item->subList.isEmpty()) {
      entry.kind = BubbleMenuEntry::Kind::button;
      entry.enabled = bubbleCommonTakesTaps(type);
      // Other tappable types, such as switches, leave the menu open.
      entry.closeOnActivation = type == BubbleMenuType::normal;
      if (!item->collapsedList.isEmpty()) entry.children = menuList(item->collapsedList, childWidth, closeRootMenu);
    } else {
      entry.kind = BubbleMenuEntry::Kind::submenu;
      // A wide menu keeps its submenus a little farther out.
      entry.submenuOffset = QPointF((width >= 288 ? 18 : 10) + item->alignmentOffsetX, item->alignmentOffsetY);
      entry.children = menuList(item->subList, childWidth, closeRootMenu);
      entry.menuHeight = item->subHeight.value_or(0);
    }
    entries.append(std::move(entry));
  }
  return entries;
}

// The colours are copied at the call, so a later theme change needs a new style.
BubbleMenuStyle BubbleMenuCommon::getMenuStyle(const QWidget* context, std::optional<Qt::Alignment> alignment) {
  const PexaThemeExtension& colors = vn::kit::theme(context);
  return {.background = colors.bg4,
          .shadow = Qt::transparent,
          .surfaceTint = Qt::transparent,
          .radius = 8,
          .border = colors.border2,
          .alignment = alignment};
}
