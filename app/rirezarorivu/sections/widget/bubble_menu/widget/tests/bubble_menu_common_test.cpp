/*
 * Checks how BubbleMenuCommon turns item models into menu entries and how it fills in a menu
 * style, by comparing the plain values it returns. Models go in as shared pointers together with a
 * menu width, and menuList gives back entries with a kind, flags, sizes, an offset and nested
 * children. The style test reads its expected colours from the kit theme for the same null widget,
 * so it repeats no colour numbers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bubble_menu_common.h"
#include "kit/kit_theme.h"

namespace {

// The model is moved into a shared pointer because entries refer to their item by pointer, which
// lets a test check identity, as it does with leaf below.
std::shared_ptr<BubbleMenuItemModel> entryItem(BubbleMenuItemModel model) {
  return std::make_shared<BubbleMenuItemModel>(std::move(model));
}

TEST(BubbleMenuCommonTest, ButtonsTakeTapsByKindAndOnlyPlainOnesClose) {
  const struct {
    std::optional<BubbleMenuType> type;
    bool enabled;
    bool closes;
  } cases[] = {
      {std::nullopt, true, true},
      {BubbleMenuType::normal, true, true},
      {BubbleMenuType::switches, true, false},
      {BubbleMenuType::segSlider, true, false},
      {BubbleMenuType::settingSection, true, false},
      {BubbleMenuType::normalBeta, true, false},
      {BubbleMenuType::label, false, false},
      {BubbleMenuType::divider, false, false},
      {BubbleMenuType::screenGrid, false, false},
  };
  for (const auto& c : cases) {
    const QList<BubbleMenuEntry> entries = BubbleMenuCommon::menuList({entryItem({.type = c.type})}, 160);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, BubbleMenuEntry::Kind::button);
    // The type is streamed so that a failing row can be told from the others; -1 stands for an
    // item without a type.
    EXPECT_EQ(entries[0].enabled, c.enabled) << (c.type ? int(*c.type) : -1);
    EXPECT_EQ(entries[0].closeOnActivation, c.closes) << (c.type ? int(*c.type) : -1);
  }
}

TEST(BubbleMenuCommonTest, SubmenusOpenFartherOutFromWideMenusAndNestTheirEntries) {
  const auto leaf = entryItem({.title = QStringLiteral("leaf")});
  const auto parent = entryItem(
      {.subWidth = 240, .subHeight = 300, .subList = {leaf, entryItem({.subList = {entryItem({})}})}, .alignmentOffsetY = 6});
  // The two widths sit on either side of the limit. Counted from the default of -10, the expected
  // x is 10 higher at 287, giving 0, and 18 higher at 288, giving 8.
  for (const double width : {287.0, 288.0}) {
    const QList<BubbleMenuEntry> entries = BubbleMenuCommon::menuList({parent}, width);
    ASSERT_EQ(entries.size(), 1);
    const BubbleMenuEntry& entry = entries[0];
    EXPECT_EQ(entry.kind, BubbleMenuEntry::Kind::submenu);
    // The default horizontal offset of an item is -10.
    EXPECT_EQ(entry.submenuOffset, QPointF(width >= 288 ? 8 : 0, 6)) << width;
    EXPECT_EQ(entry.menuHeight, 300);
    ASSERT_EQ(entry.children.size(), 2);
    EXPECT_EQ(entry.children[0].item, leaf);
    // A child entry takes its width from the parent's subWidth, not from the width given to
    // menuList.
    EXPECT_EQ(entry.children[0].width, 240);
    EXPECT_EQ(entry.children[1].kind, BubbleMenuEntry::Kind::submenu);
    EXPECT_EQ(entry.children[1].menuHeight, 0) << "no height given";
  }
  // A collapsed item carries its entries as the button's children.
  const auto collapsed = entryItem({.type = BubbleMenuType::collapsed, .collapsedList = {entryItem({}), entryItem({})}});
  const QList<BubbleMenuEntry> entries = BubbleMenuCommon::menuList({collapsed}, 200);
  EXPECT_EQ(entries[0].kind, BubbleMenuEntry::Kind::button);
  EXPECT_EQ(entries[0].children.size(), 2);
}

TEST(BubbleMenuCommonTest, MenuStyleTakesTheThemesMenuAndBorderColours) {
  const BubbleMenuStyle style = BubbleMenuCommon::getMenuStyle(nullptr, Qt::AlignLeft);
  const PexaThemeExtension& colors = vn::kit::theme(nullptr);
  EXPECT_EQ(style.background, colors.bg4);
  EXPECT_EQ(style.border, colors.border2);
  EXPECT_EQ(style.radius, 8);
  EXPECT_EQ(style.shadow.alpha(), 0);
  EXPECT_EQ(style.alignment, Qt::Alignment(Qt::AlignLeft));
}

}  // namespace
