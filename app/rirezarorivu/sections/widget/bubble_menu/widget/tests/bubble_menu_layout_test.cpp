/*
 * Checks where a menu panel lands, as plain geometry with no window shown. Small helpers build the
 * layout of a submenu or a root menu and can add docking or a hinge to it; the table then compares
 * getPositionForChild, for one box and one panel size, with a fixed point. Further tests cover the
 * area that a hinge leaves, the inputs that call for a new layout, and the side towards which the
 * menu opens.
 */
#include <gtest/gtest.h>

#include <optional>

#include "bubble_menu_layout.h"
#include "bubble_menu_pc.h"

namespace {

struct PlacementCase {
  const char* name;
  BubbleMenuLayout layout;
  QSizeF box;
  QSizeF panel;
  QPointF expected;
};

// A submenu opened from an entry of a vertical menu: top-end alignment, the entry's offset.
BubbleMenuLayout submenuAt(QRectF entry, Qt::LayoutDirection direction = Qt::LeftToRight) {
  BubbleMenuLayout l;
  l.anchorRect = entry;
  l.alignment = {1, -1};
  // The 8 is a gap beyond the entry: an entry at x 100 and 144 wide puts the panel at 100 + 144 +
  // 8 = 252. Right-to-left mirrors it: 500 - 8 - 160 = 332 for a panel 160 wide.
  l.alignmentOffset = {8, 0};
  l.textDirection = direction;
  l.parentIsVertical = true;
  return l;
}

// The root menu opened from the bubble: bottom-start alignment, 20 up.
BubbleMenuLayout rootAt(QRectF bubble, double titleBar = 0) {
  BubbleMenuLayout l;
  l.anchorRect = bubble;
  l.alignment = {-1, 1};
  // The panel overlaps its anchor by 20: a bubble at y 100 and 48 high gives 100 + 48 - 20 = 128.
  l.alignmentOffset = {0, -20};
  l.parentIsVertical = false;
  l.rootPCMenu = true;
  l.topOffset = titleBar;
  return l;
}

// One flag is the negation of the other, so a docked case is forced into exactly one form.
BubbleMenuLayout docked(BubbleMenuLayout l, bool column, QSizeF expand, MenuOutTpye out = MenuOutTpye::none) {
  l.isForceCol = column;
  l.isForceRow = !column;
  l.menuExpandSize = expand;
  l.menuOutType = out;
  return l;
}

BubbleMenuLayout avoiding(BubbleMenuLayout l, QList<QRectF> features) {
  l.avoidBounds = std::move(features);
  return l;
}

class MenuPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// The runs are named by index, since test names cannot hold spaces; the case's own name therefore
// goes into the failure message.
TEST_P(MenuPlacementTest, PlacesThePanel) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(c.layout.getPositionForChild(c.box, c.panel), c.expected) << c.name;
}

const QSizeF kWindowBox(1280, 768);
const QSizeF kPanel(160, 100);

// Flipping drops the gap of 8: from an entry at 1100 the panel would end at 1412, past 1280, so it
// goes to 1100 - 160 = 940. In a box 300 wide neither side fits, which gives 300 - 160 = 140. At
// the bottom, an entry ending at 736 and a panel 200 high give 536. The hinge at 640 leaves an
// anchor at 700 the range 640 to 1280, where a panel 600 wide fits on neither side and ends up at
// 680.
INSTANTIATE_TEST_SUITE_P(
    Placements, MenuPlacementTest,
    ::testing::Values(
        PlacementCase{"submenu beside its entry", submenuAt({100, 100, 144, 36}), kWindowBox, kPanel, {252, 100}},
        PlacementCase{"submenu over the right edge flips left of its entry", submenuAt({1100, 100, 144, 36}),
                      kWindowBox, kPanel, {940, 100}},
        PlacementCase{"submenu with no room on either side goes against the right edge",
                      submenuAt({100, 100, 144, 36}), {300, 768}, kPanel, {140, 100}},
        PlacementCase{"right-to-left submenu opens left of its entry", submenuAt({500, 100, 144, 36}, Qt::RightToLeft),
                      kWindowBox, kPanel, {332, 100}},
        PlacementCase{"root over the right edge is pushed, not flipped", rootAt({1200, 100, 60, 40}), kWindowBox,
                      kPanel, {1120, 120}},
        PlacementCase{"root below a bubble under the title bar", rootAt({400, 100, 400, 48}, 32), kWindowBox, kPanel,
                      {400, 128}},
        PlacementCase{"submenu over the bottom aligns its bottom with its entry's", submenuAt({100, 700, 144, 36}),
                      kWindowBox, {160, 200}, {252, 536}},
        PlacementCase{"menu over both bounds sits on the bottom of the allowed area", submenuAt({100, 250, 144, 36}),
                      {1280, 300}, {160, 290}, {252, 10}},
        PlacementCase{"panel wider than the window starts at its left", submenuAt({100, 100, 144, 36}), kWindowBox,
                      {1300, 100}, {0, 100}},
        PlacementCase{"panel taller than the allowed area starts 8 below its top", submenuAt({100, 100, 144, 36}),
                      kWindowBox, {160, 780}, {252, 8}},
        PlacementCase{"column docking opens 4 right of the bubble at its top",
                      docked(rootAt({0, 200, 60, 300}, 32), true, {60, 300}), kWindowBox, kPanel, {64, 168}},
        PlacementCase{"column docking on the left side opens 4 left of the bubble",
                      docked(rootAt({1220, 200, 60, 300}, 32), true, {60, 300}, MenuOutTpye::left), kWindowBox, kPanel,
                      {1056, 168}},
        PlacementCase{"row docking opens below the expanded bubble",
                      docked(rootAt({400, 100, 400, 48}, 32), false, {400, 48}), kWindowBox, kPanel, {400, 126}},
        PlacementCase{"a hinge keeps the submenu in the anchor's half",
                      avoiding(submenuAt({700, 100, 100, 36}), {QRectF(640, 0, 0, 768)}), kWindowBox, {600, 100},
                      {680, 100}},
        PlacementCase{"the other half beyond a hinge does not count as room",
                      avoiding(submenuAt({660, 100, 100, 36}, Qt::RightToLeft), {QRectF(640, 0, 0, 768)}), kWindowBox,
                      kPanel, {760, 100}}),
    [](const auto& info) { return std::to_string(info.index); });

// The point decides which part is returned, and the hinge's own strip belongs to neither: a hinge
// from 630 to 650 leaves 0 to 630 for x 100 and 650 to 1280 for x 1000.
TEST(MenuAllowedRectTest, WithoutFeaturesIsTheWholeBoxAndAHingeSplitsIt) {
  const QRectF box(0, 0, 1280, 768);
  EXPECT_EQ(BubbleMenuLayout::allowedRect(box, {}, {10, 10}), box);
  EXPECT_EQ(BubbleMenuLayout::allowedRect(box, {QRectF(630, 0, 20, 768)}, {100, 10}), QRectF(0, 0, 630, 768));
  EXPECT_EQ(BubbleMenuLayout::allowedRect(box, {QRectF(630, 0, 20, 768)}, {1000, 10}), QRectF(650, 0, 630, 768));
  EXPECT_EQ(BubbleMenuLayout::allowedRect(box, {QRectF(0, 380, 1280, 8)}, {10, 700}), QRectF(0, 388, 1280, 380));
}

TEST(MenuLayoutRelayoutTest, FollowsTheInputsThatMovePanels) {
  const BubbleMenuLayout a = submenuAt({100, 100, 144, 36});
  BubbleMenuLayout b = a;
  EXPECT_FALSE(b.shouldRelayout(a));
  b.anchorRect.moveLeft(101);
  EXPECT_TRUE(b.shouldRelayout(a));
  // Starting again from a makes the avoided bounds the sole difference; otherwise the moved anchor
  // would still ask for a new layout and hide a missing check.
  b = a;
  b.avoidBounds = {QRectF(1, 1, 1, 1)};
  EXPECT_TRUE(b.shouldRelayout(a));
}

// The exact middle still opens to the right: 640 of 1280 does not turn, 641 does.
TEST(BubbleMenuPcDirectionTest, OpensTowardsTheLeftOnlyRightOfTheMiddle) {
  EXPECT_EQ(BubbleMenuPc::directionFor(640, 1280), Qt::LeftToRight);
  EXPECT_EQ(BubbleMenuPc::directionFor(641, 1280), Qt::RightToLeft);
  EXPECT_EQ(BubbleMenuPc::directionFor(0, 1280), Qt::LeftToRight);
  EXPECT_EQ(BubbleMenuPc::rootOffset(), QPointF(0, -20));
}

}  // namespace
