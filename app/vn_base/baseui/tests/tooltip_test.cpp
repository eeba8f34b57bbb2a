/*
 * Checks tooltips at three levels: the arithmetic of TooltipController::layout on plain numbers,
 * the controller's delayed shows, and the widgets that react to hovering. The controller is a
 * single shared instance that holds at most one pending or shown bubble, so its tests must put its
 * state back. The hover tests send the pointer in, let the loop or the delay run, and then look at
 * the bubble; a check made too early finds none.
 */
#include <QtGui/QFontMetricsF>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>
#include <memory>

#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "overlay/tap_region.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"
#include "tooltip/pexa_simple_tooltip.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "tooltip/tooltip_box_p.h"
#include "tooltip/tooltip_controller.h"
#include "tooltip/tooltip_tap_group.h"

using namespace Qt::Literals::StringLiterals;
using Geometry = TooltipController::Geometry;

using vn::kit::test::flushDeletes;

namespace {

// In the first row the measured 60 by 17 gains 4 in width for the text, 64 by 17, and padding of
// 12 and 8 makes the bubble 76 by 25. Its top is 200 - 8 - 25 = 167.
TEST(TooltipControllerLayoutTest, BubbleSizesAndPlaces) {
  // The window's edges decide several rows. A bubble 76 wide near the right edge starts at 800 -
  // 76 - 8 = 716. For the box at y 10, a place above would be 10 - 8 - 25 = -23, so the bubble
  // goes below, at 10 + 20 + 8 = 38.
  const QSizeF window(800, 600);
  // In the wrapped row 500 + 4 = 504 needs three lines of 240, so the text is 3 * 18 = 54 high.
  // The bubble is 240 + 12 + 8 = 260 wide and 54 + 8 = 62 high, with its top at 200 - 8 - 62 =
  // 130.
  struct Row {
    const char* name;
    QRectF box;
    QSizeF measured;
    TooltipShowOptions options;
    Geometry expected;
  } rows[] = {
      {"8 above the box, left edges aligned", {100, 200, 40, 20}, {60, 17}, {}, {64, 17, 76, 25, 100, 167}},
      {"wider than maxWidth: lines of 18", {100, 200, 40, 20}, {500, 17},
       {.isCenter = true, .maxWidth = 240, .widthPaddingOffset = 8},
       // Centred it would start at -10: 8 in instead.
       {240, 54, 260, 62, 8, 130}},
      {"near the right edge: W - bw - 8", {780, 200, 20, 20}, {60, 17}, {}, {64, 17, 76, 25, 716, 167}},
      {"at the top: 8 below the box", {100, 10, 40, 20}, {60, 17}, {}, {64, 17, 76, 25, 100, 38}},
      {"centred past the left edge: 8 in", {0, 200, 40, 20}, {60, 17}, {.isCenter = true},
       {64, 17, 76, 25, 8, 167}},
      {"given width and height", {100, 200, 40, 20}, {60, 17}, {.height = 24, .padding = {}, .width = 230},
       {230, 24, 230, 24, 100, 168}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Geometry g = TooltipController::layout(window, row.box, row.measured, row.options);
    EXPECT_DOUBLE_EQ(g.w, row.expected.w);
    EXPECT_DOUBLE_EQ(g.h, row.expected.h);
    EXPECT_DOUBLE_EQ(g.bw, row.expected.bw);
    EXPECT_DOUBLE_EQ(g.bh, row.expected.bh);
    EXPECT_DOUBLE_EQ(g.left, row.expected.left);
    EXPECT_DOUBLE_EQ(g.top, row.expected.top);
  }
}

class TooltipControllerTest : public vn::kit::test::KitTest {
 protected:
  // The dragging flag, the bubble and the open menu group are not owned by the fixture, so they
  // would carry over into the next test. Deletions are flushed while the root overlay is still
  // there.
  void TearDown() override {
    controller().setDragging(false);
    controller().hide();
    vn::kit::setOpenBubbleMenuGroup({});
    flushDeletes();
    KitTest::TearDown();
  }
  static TooltipController& controller() { return TooltipController::instance(); }
  QWidget* boxAt(QRect rect) {
    auto* box = new QWidget(root());
    box->setGeometry(rect);
    box->show();
    return box;
  }
  // The bubble is an outer widget with the visible box somewhere inside it. Null when no bubble is
  // up, so tests assert on it before reading the message.
  vn::kit::TooltipBox* shownBox() const {
    QWidget* bubble = controller().bubble();
    return bubble != nullptr ? bubble->findChild<vn::kit::TooltipBox*>() : nullptr;
  }
};

TEST_F(TooltipControllerTest, ShowsAfterItsDelayAndAHideInBetweenCancels) {
  showRoot();
  QWidget* icon = boxAt({100, 200, 32, 32});
  controller().show(root(), u"Copy"_s, icon);
  advance(500);
  controller().hide();
  // Goes to 1500 ms after the show, past the 1000 ms at which the cancelled bubble was due.
  advance(1000);
  EXPECT_FALSE(controller().isShown());

  controller().show(root(), u"Copy"_s, icon);
  advance(999);
  EXPECT_FALSE(controller().isShown());
  advance(1);
  ASSERT_TRUE(controller().isShown());
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->message(), u"Copy"_s);
  // The visible box starts 16 right of the bubble's left, which is the icon's left.
  EXPECT_EQ(controller().bubble()->x(), 100);
  EXPECT_EQ(shownBox()->x(), 16);
  // The bubble ends 8 above the icon, at 192; the tolerance of 1 leaves room for rounding to whole
  // pixels.
  EXPECT_NEAR(controller().bubble()->geometry().bottom() + 1, 200 - 8, 1);
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(icon), vn::kit::KitOverlay::rootOf(root()));
}

TEST_F(TooltipControllerTest, SecondShowWithinTheDelayWins) {
  showRoot();
  QWidget* first = boxAt({20, 100, 32, 32});
  QWidget* second = boxAt({220, 100, 32, 32});
  controller().show(root(), u"first"_s, first);
  advance(400);
  controller().show(root(), u"second"_s, second);
  // Now 1100 ms after the first show, which was due at 1000, but only 700 after the second. The
  // wait starts afresh with each show, so the bubble comes at 1400.
  advance(700);
  EXPECT_FALSE(controller().isShown());
  advance(300);
  ASSERT_TRUE(controller().isShown());
  EXPECT_EQ(shownBox()->message(), u"second"_s);
  EXPECT_EQ(controller().bubble()->x(), 220);
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 2);  // the bubble and its shadow
}

TEST_F(TooltipControllerTest, WrappedMessageIsMaxWidthWideInLinesOf18) {
  root()->resize(1000, 600);
  showRoot();
  QWidget* icon = boxAt({300, 300, 32, 32});
  // A message whose one line plus 4 lies between 480 and 720: three lines at 240.
  const QFont font = vn::kit::KitTextLook{.size = 12}.font(root());
  QString message;
  while (QFontMetricsF(font).horizontalAdvance(message) + 4 <= 500) message += u"wrap me "_s;
  // The loop stops at the first message over 500, which secures the lower bound. This secures the
  // upper one, 3 * 240, since a wide font could otherwise push the text to a fourth line.
  ASSERT_LE(QFontMetricsF(font).horizontalAdvance(message) + 4, 720);
  controller().show(root(), message, icon,
                    {.delayMs = 200, .isCenter = true, .maxWidth = 240, .widthPaddingOffset = 8});
  advance(200);
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->size(), QSize(240 + 12 + 8, 54 + 8));
  EXPECT_EQ(shownBox()->text()->measure().lineCount, 3);
}

TEST_F(TooltipControllerTest, DraggingStopsShowsAndCancelsAPendingOne) {
  showRoot();
  QWidget* icon = boxAt({100, 200, 32, 32});
  controller().show(root(), u"tip"_s, icon);
  // Kept to show that starting a drag moves the generation on as well as clearing the pending
  // show.
  const int generation = controller().generation();
  controller().setDragging(true);
  EXPECT_GT(controller().generation(), generation);
  EXPECT_FALSE(controller().isPending());
  advance(1000);
  EXPECT_FALSE(controller().isShown());

  // A show during a drag is dropped, not queued: ending the drag brings nothing up, and the tip
  // has to be asked for again.
  controller().show(root(), u"tip"_s, icon);
  EXPECT_FALSE(controller().isPending());
  controller().setDragging(false);
  controller().show(root(), u"tip"_s, icon);
  advance(1000);
  EXPECT_TRUE(controller().isShown());
}

TEST_F(TooltipControllerTest, BubbleCountsAsInsideTheOpenToolbarMenu) {
  // Something to click outside the menu. It is made before the menu, so the menu lies above it.
  auto* page = new QWidget(root());
  page->setGeometry(root()->rect());
  showRoot();
  QWidget* menu = boxAt({50, 120, 120, 100});
  int outside = 0;
  // The region counts taps outside its group. The bubble is not a child of the menu, so a click on
  // it stays uncounted only because the open menu's group is set before the show.
  new vn::kit::TapRegion(menu, u"toolbar-root"_s, [&](const QPoint&) { ++outside; });
  vn::kit::setOpenBubbleMenuGroup(u"toolbar-root"_s);
  controller().show(root(), u"tip"_s, menu, {.delayMs = 0});
  advance(0);
  ASSERT_TRUE(controller().isShown());
  QTest::mouseClick(controller().bubble(), Qt::LeftButton, {}, {20, 5});
  EXPECT_EQ(outside, 0);
  QTest::mouseClick(page, Qt::LeftButton, {}, {390, 290});
  EXPECT_EQ(outside, 1);
}

class SimpleTooltipTest : public vn::kit::test::KitTest {
 protected:
  // The tooltip is owned by the caller although root() is its parent. Deleting it takes it out of
  // the parent's children, so it must go before the root does, as a local in a test body will.
  std::unique_ptr<PexaSimpleTooltip> tooltipAt(QRect rect, const QString& message, double maxWidth = 200) {
    auto tooltip = std::make_unique<PexaSimpleTooltip>(
        PexaSimpleTooltip::Options{.overlayContext = root(), .child = new QLabel(u"tile"_s), .message = message,
                                   .maxWidth = maxWidth},
        root());
    tooltip->setGeometry(rect);
    tooltip->show();
    return tooltip;
  }
};

TEST_F(SimpleTooltipTest, ShowsCentredAboveAfterOneLoopTurnAndFadesIn) {
  showRoot();
  auto tooltip = tooltipAt({150, 150, 80, 40}, u"Remote desktop"_s);
  hover(tooltip.get());
  // Hovering only schedules the bubble; it is made on the next turn of the event loop.
  EXPECT_EQ(tooltip->bubble(), nullptr);
  QCoreApplication::processEvents();
  QWidget* bubble = tooltip->bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->geometry().bottom() + 1, 150 - 2);
  EXPECT_NEAR(bubble->geometry().center().x(), 190, 1);
  // One line of 14 * 1.375 = 19.25 rounds up to 20, and 8 of padding makes 28.
  EXPECT_EQ(bubble->height(), int(std::ceil(14 * 1.375)) + 8);
  auto* effect = bubble->graphicsEffect();
  ASSERT_NE(effect, nullptr);
  advance(150);
  EXPECT_EQ(bubble->graphicsEffect(), nullptr);  // fully opaque
  unhover(tooltip.get());
  EXPECT_EQ(tooltip->bubble(), nullptr);
}

TEST_F(SimpleTooltipTest, PointerPassingStraightThroughShowsNone) {
  showRoot();
  auto tooltip = tooltipAt({150, 150, 80, 40}, u"Remote desktop"_s);
  hover(tooltip.get());
  // Leaves before the loop has turned, so the scheduled show must come to nothing. The overlay
  // count also catches a bubble that bubble() no longer reports.
  unhover(tooltip.get());
  QCoreApplication::processEvents();
  EXPECT_EQ(tooltip->bubble(), nullptr);
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

TEST_F(SimpleTooltipTest, KeptInsideTheWindowAndAtZeroWhenLargerThanIt) {
  root()->resize(300, 150);
  showRoot();
  // With the box at y 0 there is no room above, and centring on x 40 would put a bubble wider than
  // 80 past the left edge. Both coordinates are held at 0.
  auto top = tooltipAt({0, 0, 80, 40}, u"At the top edge"_s);
  hover(top.get());
  QCoreApplication::processEvents();
  ASSERT_NE(top->bubble(), nullptr);
  EXPECT_EQ(top->bubble()->pos(), QPoint(0, 0));
  unhover(top.get());

  QString huge;
  for (int i = 0; i < 40; ++i) huge += u"a long line of tooltip text "_s;
  // A maxWidth of 600 lets the bubble outgrow the 300 by 150 root both ways. It cannot fit, so its
  // top left corner is the part kept in view.
  auto big = tooltipAt({200, 100, 80, 40}, huge, 600);
  hover(big.get());
  QCoreApplication::processEvents();
  ASSERT_NE(big->bubble(), nullptr);
  EXPECT_GT(big->bubble()->width(), root()->width());
  EXPECT_GT(big->bubble()->height(), root()->height());
  EXPECT_EQ(big->bubble()->pos(), QPoint(0, 0));
  // Going away takes the bubble with it.
  big.reset();
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

class SmartTooltipTextTest : public vn::kit::test::KitTest {};

TEST_F(SmartTooltipTextTest, TooltipOnlyWhenCutOff) {
  showRoot();
  const QString name = u"Office desktop"_s;
  PexaSmartTooltipText text({.text = name}, root());
  // The width at which the text just fits. It does not count as cut off here, but does at one
  // pixel less, which pins the boundary exactly.
  const int natural = text.sizeHint().width();
  text.setGeometry(10, 200, natural, 20);
  text.show();
  EXPECT_FALSE(text.isCutOff());
  hover(&text);
  EXPECT_FALSE(text.tooltip()->isShown());
  unhover(&text);

  text.resize(natural - 1, 20);
  EXPECT_TRUE(text.isCutOff());
  hover(&text);
  ASSERT_TRUE(text.tooltip()->isShown());
  auto* box = text.tooltip()->bubble()->findChild<vn::kit::TooltipBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->message(), name);
  // Above the text.
  EXPECT_LT(text.tooltip()->bubble()->geometry().bottom(), 200);
  unhover(&text);
  EXPECT_FALSE(text.tooltip()->isShown());

  // The width is still one pixel short, so the text stays cut off and the tooltip shows, now with
  // tooltipMessage in place of the text.
  text.setOptions({.text = name, .tooltipMessage = u"Office desktop (Beijing)"_s});
  hover(&text);
  ASSERT_TRUE(text.tooltip()->isShown());
  EXPECT_EQ(text.tooltip()->bubble()->findChild<vn::kit::TooltipBox*>()->message(), u"Office desktop (Beijing)"_s);
}

class MenuTextTooltipTest : public vn::kit::test::KitTest {};

TEST_F(MenuTextTooltipTest, WaitsThenShowsInTheKitLook) {
  showRoot();
  PcMenuNormalTextTooltip plain(u""_s, new QLabel(u"entry"_s), std::nullopt, root());
  EXPECT_EQ(plain.tooltip(), nullptr);

  PcMenuNormalTextTooltip entry(u"Full screen"_s, new QLabel(u"entry"_s), std::nullopt, root());
  entry.setGeometry(100, 100, 80, 30);
  entry.show();
  hover(&entry);
  // This entry waits 500 ms, half of the controller's default, so the last millisecond is stepped
  // separately.
  advance(499);
  EXPECT_FALSE(entry.tooltip()->isShown());
  advance(1);
  ASSERT_TRUE(entry.tooltip()->isShown());
  auto* box = entry.tooltip()->bubble()->findChild<vn::kit::TooltipBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->message(), u"Full screen"_s);
  EXPECT_EQ(box->x(), 16);
  const PexaThemeExtension& colors = vn::kit::theme(root());
  // Sampled near the top edge, above the text, so that the pixel is the box's background and not
  // part of a letter.
  EXPECT_RGB(pixel(box, {box->width() / 2, 2}), colors.bg2.rgb());
  unhover(&entry);
  EXPECT_FALSE(entry.tooltip()->isShown());
}

}  // namespace
