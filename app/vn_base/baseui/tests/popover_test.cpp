/*
 * Tests popups in three layers: the arithmetic that chooses a side and a position, `PexaPop`
 * entries placed at a widget, and `PexaPopover` panels driven by a controller. The arithmetic
 * needs no window and is checked with plain numbers. The widget tests open real overlay entries,
 * advance time through fades and scroll ends, and flush deferred deletes before they count what is
 * left. A placement report travels through the event loop, so it can be read only after events
 * have been processed.
 */
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>
#include <optional>

#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "popover/pexa_popover.h"
#include "popover/pexa_popover_base.h"
#include "popover/placement.h"
#include "popover/popover_position_delegate.h"
#include "popover/widget_size.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

// One placement to try. `anchor` is the centre of the anchor and not its corner. An empty
// `position` or `report` means that the value is not compared.
struct PlacementCase {
  const char* name;
  QPointF anchor;
  QSizeF panel;
  Placement preferred;
  Placement expected;
  // The panel's top-left; none when only the placement matters.
  std::optional<QPointF> position;
  std::optional<QString> report;
};

// An 800 x 600 overlay, a 40 x 20 anchor, the gap 12.
TEST(PopoverPlacementTest, PlacesByTheTable) {
  const QSizeF overlay(800, 600);
  // Worked for the first row: the anchor spans x 380 to 420 and starts at y 290, so a panel with
  // aligned right edges begins at 420 - 100 = 320, and its top is 290 - 12 - 60 = 218. In the
  // second, centring gives 780 - 50 = 730 and a right edge of 830, so the panel is moved by -30 to
  // 700.
  const PlacementCase cases[] = {
      {"fits: right edges aligned, 12 above", {400, 300}, {100, 60}, Placement::topEnd, Placement::topEnd,
       QPointF(320, 218), std::nullopt},
      {"right edge, room above: centred above, pushed left", {780, 300}, {100, 60}, Placement::topEnd,
       Placement::top, QPointF(700, 218), u"PlacementShift{placement: Placement.top, x: -30.0}"_s},
      {"top edge: below, 12 under the anchor", {400, 30}, {100, 60}, Placement::topEnd, Placement::bottomEnd,
       QPointF(320, 52), u"PlacementShift{placement: Placement.bottomEnd, x: 0.0}"_s},
      {"both sides and the top over, room below", {400, 30}, {500, 60}, Placement::topEnd, Placement::bottom,
       std::nullopt, std::nullopt},
      {"left edge: pushed right, the move reported", {30, 300}, {100, 60}, Placement::bottom, Placement::bottom,
       QPointF(0, 322), u"PlacementShift{placement: Placement.bottom, x: 20.0}"_s},
      {"leftStart, left over: rightStart", {50, 300}, {100, 60}, Placement::leftStart, Placement::rightStart,
       QPointF(82, 290), std::nullopt},
      {"leftStart, left and bottom over: leftEnd", {50, 560}, {100, 60}, Placement::leftStart, Placement::leftEnd,
       std::nullopt, std::nullopt},
  };
  for (const PlacementCase& row : cases) {
    SCOPED_TRACE(row.name);
    PopoverPositionDelegate delegate{.anchor = row.anchor, .anchorSize = {40, 20}, .placement = row.preferred};
    const PopoverPositionDelegate::Result result = delegate.place(overlay, row.panel);
    // Without a report the preferred placement was kept, so that is what the row is compared with.
    const Placement used = result.report ? result.report->placement : row.preferred;
    EXPECT_EQ(placementText(used), placementText(row.expected));
    if (row.position) {
      EXPECT_EQ(result.position, *row.position);
    }
    if (row.report) {
      ASSERT_TRUE(result.report.has_value());
      EXPECT_EQ(result.report->toString(), *row.report);
    }
  }
}

TEST(PopoverPlacementTest, FittingTopEndAndAnOverlayTooSmallAreNotReported) {
  PopoverPositionDelegate delegate{.anchor = {400, 300}, .anchorSize = {40, 20}};
  EXPECT_FALSE(delegate.place({800, 600}, {100, 60}).report.has_value());
  const PopoverPositionDelegate::Result huge = delegate.place({800, 600}, {900, 700});
  // A panel larger than the overlay is centred on it: (800 - 900) / 2 = -50 and (600 - 700) / 2 =
  // -50. It overflows on all four edges, so no other side would help and nothing is reported.
  EXPECT_EQ(huge.position, QPointF(-50, -50));
  EXPECT_FALSE(huge.report.has_value());
  EXPECT_EQ(delegate.overflowEdge({800, 600}, {900, 700}).toString(),
            u"OverflowEdge{top: true, bottom: true, right: true, left: true}"_s);
  // The overflow check asks whether the panel would fit wholly beside the anchor: 780 + 20 + 12 +
  // 100 = 912 exceeds 800 on the right, while 780 - 20 - 12 - 100 = 648 leaves room on the left.
  PopoverPositionDelegate nearRight{.anchor = {780, 300}, .anchorSize = {40, 20}};
  EXPECT_EQ(nearRight.overflowEdge({800, 600}, {100, 60}).toString(),
            u"OverflowEdge{top: false, bottom: false, right: true, left: false}"_s);
  // A panel ending exactly on the edge fits: 400 + 100 + 20 + 12 = 532.
  PopoverPositionDelegate exact{.anchor = {400, 300}, .anchorSize = {40, 20}};
  EXPECT_FALSE(exact.overflowEdge({532, 600}, {100, 60}).right);
  EXPECT_TRUE(exact.overflowEdge({531, 600}, {100, 60}).right);
}

// `getPositionForChild` returns before the report is delivered, so a handler that reacts to it
// does not run in the middle of a layout. Equal shifts must also hash alike. A different placement
// alone does not ask for a new layout; a changed anchor size does.
TEST(PopoverPlacementTest, ReportArrivesAfterTheLayoutAndOnlyAMovedAnchorRelayouts) {
  std::optional<PlacementShift> reported;
  PopoverPositionDelegate delegate{.anchor = {780, 300}, .anchorSize = {40, 20}};
  delegate.onPlacementShift = [&](const PlacementShift& shift) { reported = shift; };
  delegate.getPositionForChild({800, 600}, {100, 60});
  EXPECT_FALSE(reported.has_value());
  QCoreApplication::processEvents();
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(*reported, (PlacementShift{Placement::top, -30}));
  EXPECT_EQ(qHash(*reported), qHash(PlacementShift{Placement::top, -30}));
  EXPECT_NE(*reported, (PlacementShift{Placement::top, -29}));

  PopoverPositionDelegate same = delegate;
  same.placement = Placement::bottom;
  EXPECT_FALSE(same.shouldRelayout(delegate));
  same.anchorSize = {41, 20};
  EXPECT_TRUE(same.shouldRelayout(delegate));
}

// The rules as a table. When the preferred side overflows, the panel flips to the opposite one and
// keeps its alignment: `topStart` becomes `bottomStart`. When a different edge overflows, the
// alignment gives way instead: `bottomStart` with the right edge over becomes `bottom`. With left
// and right both over, the panel goes above or below, and below if the top is over as well.
TEST(PopoverPlacementTest, OverflowAlgorithmRules) {
  const OverflowEdge none;
  const OverflowEdge right{.right = true};
  const OverflowEdge top{.top = true};
  const OverflowEdge sides{.right = true, .left = true};
  const OverflowEdge sidesTop{.top = true, .right = true, .left = true};
  const OverflowEdge leftOnly{.left = true};
  const OverflowEdge leftBottom{.bottom = true, .left = true};
  const OverflowEdge rightTop{.top = true, .right = true};
  struct Row {
    OverflowEdge edge;
    Placement preferred;
    Placement expected;
  } rows[] = {
      {none, Placement::leftEnd, Placement::leftEnd},       {right, Placement::bottomStart, Placement::bottom},
      {right, Placement::leftStart, Placement::left},       {top, Placement::topStart, Placement::bottomStart},
      {sides, Placement::bottomEnd, Placement::bottom},     {sides, Placement::leftEnd, Placement::top},
      {sidesTop, Placement::rightStart, Placement::bottom}, {leftOnly, Placement::left, Placement::right},
      {leftBottom, Placement::leftEnd, Placement::rightEnd}, {rightTop, Placement::rightEnd, Placement::rightStart},
      {right, Placement::rightStart, Placement::leftStart},  {right, Placement::right, Placement::left},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(QString(row.edge.toString() + u" " + placementText(row.preferred)).toStdString());
    EXPECT_EQ(placementText(defaultOverflowAlgorithm(row.edge, row.preferred)), placementText(row.expected));
  }
  // `placementShift` swaps the side and keeps the alignment, so `topEnd` gives `bottomEnd`.
  EXPECT_EQ(placementShift(Placement::topEnd), Placement::bottomEnd);
  EXPECT_EQ(placementShift(Placement::rightStart), Placement::leftStart);
  EXPECT_EQ(placementShift(Placement::bottom), Placement::top);
}

// Fixture for `PexaPop`. Anchors are children of the root with fixed geometry, so the expected
// positions can be worked out by hand.
class PexaPopTest : public vn::kit::test::KitTest {
 protected:
  QWidget* anchorAt(QRect rect) {
    auto* anchor = new QWidget(root());
    anchor->setGeometry(rect);
    anchor->show();
    return anchor;
  }
  static PexaPopoverBase::ChildBuilder label(const QString& text) {
    // The text is captured by value, because the string passed in is a temporary that may be gone
    // when the builder runs.
    return [text](QWidget* parent) { return new QLabel(text, parent); };
  }
};

// A second `show` on an open entry closes it. The arguments after the anchor are height, then
// width, so 120, 200 gives an entry 200 wide and 120 high. With `rightBottom` the left edges are
// aligned and the entry starts at the anchor's bottom, 100 + 30 = 130.
TEST_F(PexaPopTest, ShowTogglesAndRemoveEntryLeavesNothing) {
  root()->resize(400, 600);
  showRoot();
  QWidget* anchor = anchorAt({100, 100, 60, 30});
  PexaPop pop;
  pop.show(label(u"menu"_s), root(), 0, 0, anchor, 120, 200, PopMenuPosition::rightBottom);
  ASSERT_TRUE(pop.isShowing());
  EXPECT_EQ(pop.entryWidget()->geometry(), QRect(100, 130, 200, 120));
  pop.show(label(u"menu"_s), root(), 0, 0, anchor, 120, 200, PopMenuPosition::rightBottom);
  EXPECT_FALSE(pop.isShowing());
  pop.show(label(u"menu"_s), root(), 0, 0, anchor, 120, 200, PopMenuPosition::leftBottom);
  ASSERT_TRUE(pop.isShowing());
  // Right edges aligned (160 - 200 < 0: kept at 0), 4 below the anchor.
  EXPECT_EQ(pop.entryWidget()->geometry(), QRect(0, 134, 200, 120));
  pop.removeEntry();
  // Called again with nothing open, to show that this does no harm.
  pop.removeEntry();
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

// An entry that would pass the bottom is lifted by its full height, not just by the excess: 470 +
// 30 = 500, and 500 + 200 passes 600, so it moves to 300. On the right it is moved until it ends
// at the window's edge: 400 - 100 = 300. That same sum gives 400 - 500 = -100 for an entry wider
// than the window, and it is not raised to 0.
TEST_F(PexaPopTest, EntryIsKeptInsideTheWindow) {
  root()->resize(400, 600);
  showRoot();
  struct Row {
    const char* name;
    QRect anchor;
    double height;
    double width;
    PopMenuPosition position;
    double extHeight;
    double extWidth;
    QPoint expected;
  } rows[] = {
      {"leftBottom 300 wide under a 32-wide anchor at the left edge", {0, 50, 32, 32}, 100, 300,
       PopMenuPosition::leftBottom, 0, 0, {0, 86}},
      {"200 high under an anchor 100 above the bottom: lifted by 200", {50, 470, 40, 30}, 200, 100,
       PopMenuPosition::rightBottom, 0, 0, {50, 300}},
      {"offsets added to the anchor's place", {50, 100, 40, 30}, 100, 100, PopMenuPosition::rightBottom, 2, 7,
       {57, 132}},
      {"wider than the room on the right: moved left", {350, 100, 40, 30}, 100, 100, PopMenuPosition::rightBottom, 0,
       0, {300, 130}},
      {"entry wider than the window: left is negative", {350, 100, 40, 30}, 100, 500, PopMenuPosition::rightBottom,
       0, 0, {-100, 130}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* anchor = anchorAt(row.anchor);
    PexaPop pop;
    pop.show(label(u"x"_s), root(), row.extHeight, row.extWidth, anchor, row.height, row.width, row.position);
    ASSERT_TRUE(pop.isShowing());
    EXPECT_EQ(pop.entryWidget()->pos(), row.expected);
    EXPECT_EQ(pop.entryWidget()->size(), QSize(int(row.width), int(row.height)));
    delete anchor;
  }
}

// A hidden anchor and a null one are treated alike: the entry still opens, but at (0, 0), and the
// offsets 20 and 30 are ignored.
TEST_F(PexaPopTest, AnchorNotLaidOutPlacesAtTheCornerWithoutOffsets) {
  showRoot();
  auto* hidden = new QWidget(root());
  hidden->setGeometry(100, 100, 40, 30);
  hidden->hide();
  PexaPop pop;
  pop.show(label(u"x"_s), root(), 20, 30, hidden, 50, 100, PopMenuPosition::rightBottom);
  EXPECT_EQ(pop.entryWidget()->pos(), QPoint(0, 0));
  // Needed before the next `show`, which would otherwise close the open entry instead of placing a
  // new one.
  pop.removeEntry();
  delete hidden;
  pop.show(label(u"x"_s), root(), 20, 30, nullptr, 50, 100, PopMenuPosition::rightBottom);
  EXPECT_EQ(pop.entryWidget()->pos(), QPoint(0, 0));
}

// The label takes no mouse events, so the tap reaches the entry's frame. The last argument of
// `show` chooses whether the press or the release closes it.
TEST_F(PexaPopTest, TapThatNoInnerControlTakesClosesOnReleaseOrOnPress) {
  showRoot();
  QWidget* anchor = anchorAt({10, 10, 40, 20});
  for (const bool onTapDown : {false, true}) {
    SCOPED_TRACE(onTapDown ? "on press" : "on release");
    PexaPop pop;
    pop.show(label(u"x"_s), root(), 0, 0, anchor, 60, 100, PopMenuPosition::rightBottom, onTapDown);
    QWidget* frame = pop.entryWidget();
    QWidget* content = frame->findChild<QLabel*>();
    ASSERT_NE(content, nullptr);
    QTest::mousePress(content, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(pop.isShowing(), !onTapDown);
    // In the press case the entry is already closed here. The label can still receive the release
    // because its deletion is deferred, so the flush has to stay after this line.
    QTest::mouseRelease(content, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(pop.isShowing());
    flushDeletes();
  }
}

// An open entry does not follow its anchor by itself. After the move it stays at (10, 30) until
// `recalculatePosition` puts it at (80, 40 + 20). With nothing open that call does nothing and
// opens nothing.
TEST_F(PexaPopTest, RecalculatePositionFollowsAMovedAnchor) {
  showRoot();
  QWidget* anchor = anchorAt({10, 10, 40, 20});
  PexaPop pop;
  pop.recalculatePosition();
  EXPECT_FALSE(pop.isShowing());
  pop.show(label(u"x"_s), root(), 0, 0, anchor, 60, 100, PopMenuPosition::rightBottom);
  anchor->move(80, 40);
  EXPECT_EQ(pop.entryWidget()->pos(), QPoint(10, 30));
  pop.recalculatePosition();
  ASSERT_TRUE(pop.isShowing());
  EXPECT_EQ(pop.entryWidget()->pos(), QPoint(80, 60));
}

// The offsets of the parents add up: 20 + 10 = 30 and 30 + 20 = 50, and the size of 40 by 24 gives
// 70 and 74. `contains` counts the right and bottom edges as inside, and a null widget gives a
// default `WidgetSize`.
TEST_F(PexaPopTest, WidgetPositionIsTheBoxInTheAncestorsCoordinates) {
  auto* page = new QWidget(root());
  page->setGeometry(20, 30, 200, 200);
  auto* box = new QWidget(page);
  box->setGeometry(10, 20, 40, 24);
  const WidgetSize size = PexaPopoverBase::getWidgetPosition(box, root());
  EXPECT_EQ(size.toString(), u"{left: 30.0, top: 50.0, right: 70.0, bottom: 74.0}"_s);
  EXPECT_TRUE(size.contains(70, 74));
  EXPECT_FALSE(size.contains(71, 60));
  EXPECT_EQ(PexaPopoverBase::getWidgetPosition(nullptr, root()), WidgetSize());
}

// Fixture for `PexaPopover`. A popover holds a plain pointer to `controller`, which is a member
// here, while the popover lives in the test body and so is destroyed first.
class PexaPopoverTest : public vn::kit::test::KitTest {
 protected:
  // The popover has a Qt parent and a `unique_ptr` at the same time. This works because the test's
  // pointer goes first, and a destroyed child removes itself from its parent; deleting the parent
  // first would delete the popover twice.
  std::unique_ptr<PexaPopover> popoverAt(QWidget* parent, QRect rect) {
    auto* anchor = new QLabel(u"anchor"_s);
    auto popover = std::make_unique<PexaPopover>(
        PexaPopover::Options{.child = anchor,
                             .controller = &controller,
                             .contentBuilder =
                                 [this](QWidget* parent, PopoverController&) {
                                   ++built;
                                   auto* content = new QWidget(parent);
                                   content->setFixedSize(150, 80);
                                   return content;
                                 },
                             .decoration = {.color = QColor(0xFF2A2A2E), .radius = 6}},
        parent);
    popover->setGeometry(rect);
    popover->show();
    return popover;
  }

  PopoverController controller;
  // Counts the runs of the content builder, so a test can see whether an `open` made a new panel
  // or was ignored.
  int built = 0;
};

TEST_F(PexaPopoverTest, OpensAboveWithItsFadeAndIgnoresOpenWhileClosing) {
  showRoot();
  // Centre x 200: 150 + 30 + 12 fits on both sides of the 400-wide window.
  auto popover = popoverAt(root(), {170, 150, 60, 24});
  EXPECT_FALSE(controller.isOpen());
  controller.open();
  ASSERT_TRUE(controller.isOpen());
  QWidget* panel = popover->panel();
  ASSERT_NE(panel, nullptr);
  // topEnd: right edges aligned, 12 above the anchor.
  EXPECT_EQ(panel->geometry(), QRect(230 - 150, 150 - 12 - 80, 150, 80));
  EXPECT_EQ(built, 1);
  advance(250);
  EXPECT_DOUBLE_EQ(popover->fade(), 1.0);
  // Already open, so this must not build the content again.
  controller.open();
  EXPECT_EQ(built, 1);

  controller.close();
  // The fade out takes 250 ms and the controller counts as open until it ends. An `open` after 100
  // ms is dropped and does not reverse the fade: the panel is gone 150 ms later.
  advance(100);
  EXPECT_TRUE(controller.isOpen());
  controller.open();
  EXPECT_TRUE(controller.isOpen());
  advance(150);
  EXPECT_FALSE(controller.isOpen());
  EXPECT_EQ(built, 1);
  // Closing what is already closed must have no effect.
  controller.close();
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

// There are 10 pixels above the anchor where 80 + 12 are needed, so the panel opens below, at 34 +
// 12 = 46. The position is right at once, but the placement reported to the popover arrives with
// the next events. The shift is 0 because the right edges could stay aligned.
TEST_F(PexaPopoverTest, PanelNearTheTopOpensBelowAndKeepsTheReport) {
  showRoot();
  auto popover = popoverAt(root(), {170, 10, 60, 24});
  controller.open();
  EXPECT_EQ(popover->panel()->geometry().topLeft(), QPoint(230 - 150, 34 + 12));
  QCoreApplication::processEvents();
  EXPECT_EQ(popover->effectPlacement(), Placement::bottomEnd);
  EXPECT_EQ(popover->lastShiftX(), 0.0);
}

TEST_F(PexaPopoverTest, ScrollingTheAnchorsListAwayClosesAndBackKeeps) {
  auto* area = new QScrollArea(root());
  area->setGeometry(0, 0, 400, 300);
  auto* list = new QWidget();
  list->resize(380, 1200);
  // The scroll area takes ownership of the list, which was created without a parent.
  area->setWidget(list);
  showRoot();
  auto popover = popoverAt(list, {100, 200, 60, 24});
  QScrollBar* bar = area->verticalScrollBar();

  controller.open();
  advance(250);
  // Away and back before the scroll has ended: the offset is the recorded one again.
  bar->setValue(40);
  bar->setValue(0);
  advance(100);
  EXPECT_TRUE(controller.isOpen());
  EXPECT_DOUBLE_EQ(popover->fade(), 1.0);

  bar->setValue(40);
  // The first wait lets the scroll come to its end, which is when the offset is compared with the
  // one recorded at opening. The second lets the fade out finish.
  advance(100);
  advance(250);
  EXPECT_FALSE(controller.isOpen());

  // Opened at 40: a scroll starting there and ending elsewhere closes.
  controller.open();
  advance(250);
  bar->setValue(60);
  // The 350 ms cover both waits at once: 100 for the end of the scroll and 250 for the fade. The
  // recorded offset is 40 this time, so ending at 60 counts as moved.
  advance(350);
  EXPECT_FALSE(controller.isOpen());
}

// A resize closes the panel through the usual fade, so the state is checked 250 ms later.
TEST_F(PexaPopoverTest, ResizingTheWindowCloses) {
  showRoot();
  auto popover = popoverAt(root(), {200, 150, 60, 24});
  controller.open();
  advance(250);
  root()->resize(500, 400);
  advance(250);
  EXPECT_FALSE(controller.isOpen());
}

// Destroying an open popover takes its panel down and clears the controller's pointer to it. The
// controller lives on, and `open` and `close` on it then have nothing to act on and must do no
// harm.
TEST_F(PexaPopoverTest, GoingAwayWhileOpenRemovesThePanelAndDetaches) {
  showRoot();
  auto popover = popoverAt(root(), {200, 150, 60, 24});
  controller.open();
  EXPECT_EQ(controller.attached(), popover.get());
  popover.reset();
  EXPECT_EQ(controller.attached(), nullptr);
  EXPECT_FALSE(controller.isOpen());
  controller.open();
  controller.close();
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

// The first shadow acts as the outline, with a spread of 0.5 and a colour that depends on the
// brightness flag. The second is the soft one, moved 2 pixels down. The given colour and radius
// pass through unchanged.
TEST(PopoverDecorationTest, OutlineFollowsTheBrightness) {
  const vn::kit::KitBoxDecoration dark = defaultDecorationBuilder({true, {QColor(0xFF2A2A2E), 6}});
  const vn::kit::KitBoxDecoration light = defaultDecorationBuilder({false, {QColor(Qt::white), 6}});
  ASSERT_EQ(dark.shadows.size(), 2);
  EXPECT_EQ(dark.shadows[0].color.rgba(), 0xFF414243u);
  EXPECT_EQ(light.shadows[0].color.rgba(), 0xFFE4E7EDu);
  EXPECT_EQ(light.shadows[0].spreadRadius, 0.5);
  EXPECT_EQ(light.shadows[1].offset, QPointF(0, 2));
  EXPECT_EQ(light.shadows[1].blurRadius, 6);
  EXPECT_EQ(dark.color->rgba(), 0xFF2A2A2Eu);
  EXPECT_EQ(dark.radius, 6);
}

}  // namespace
