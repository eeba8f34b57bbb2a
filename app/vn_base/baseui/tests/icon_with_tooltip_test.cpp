// The help glyph with the shared tooltip: its colours under the pointer, the bubble after its
// delay on the time seam, and who may take the bubble away.

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <memory>

#include "hover/icon_with_tooltip.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "pexa_theme_extension.h"
#include "tooltip/tooltip_box_p.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::flushDeletes;

namespace {

class IconWithTooltipTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The fixed size makes the positions in the tests meaningful: an icon at y 200 has room above
    // it for its bubble.
    root()->resize(600, 400);
    showRoot();
  }
  void TearDown() override {
    // The controller is a single instance shared by the tests, so a bubble left open would leak
    // into the next one. It is hidden first, so that deletions this causes are flushed before the
    // base class tears down.
    controller().hide();
    flushDeletes();
    KitTest::TearDown();
  }
  static TooltipController& controller() { return TooltipController::instance(); }
  std::unique_ptr<IconWithTooltip> iconAt(QPoint at, IconWithTooltip::Options options) {
    // The icon has both a parent and a unique_ptr. Resetting the pointer deletes it and Qt then
    // removes it from the parent's children, so it is not deleted twice, provided the pointer goes
    // before the root does.
    auto icon = std::make_unique<IconWithTooltip>(std::move(options), root());
    icon->setGeometry(QRect(at, icon->sizeHint()));
    icon->show();
    return icon;
  }
  // Null both when there is no bubble and when the bubble holds no box, so tests assert on it
  // before reading the message.
  static vn::kit::TooltipBox* shownBox() {
    QWidget* bubble = controller().bubble();
    return bubble != nullptr ? bubble->findChild<vn::kit::TooltipBox*>() : nullptr;
  }
};

TEST_F(IconWithTooltipTest, TurnsBlueAndShowsItsTextAboveItAfter200Ms) {
  auto icon = iconAt({200, 200}, {.tooltip = u"Shown on the remote screen"_s});
  // The glyph of 14 gets 8 more across and 4 more down, giving 22 by 18. Half of that width is the
  // 11 used below to find the icon's middle.
  EXPECT_EQ(icon->size(), QSize(14 + 8, 14 + 4));
  EXPECT_EQ(icon->cursor().shape(), Qt::PointingHandCursor);
  const QRgb rest = PexaThemeExtension::light().text3.rgb();
  EXPECT_TRUE(shows(icon.get(), rest));
  EXPECT_FALSE(shows(icon.get(), 0xFF3773F5));

  hover(icon.get());
  EXPECT_TRUE(shows(icon.get(), 0xFF3773F5));
  EXPECT_FALSE(shows(icon.get(), rest));
  // Stopping at 199 and then adding 1 pins the delay exactly; a shorter or longer one fails on one
  // side or the other.
  advance(199);
  EXPECT_FALSE(controller().isShown());
  advance(1);
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->message().toStdString(), "Shown on the remote screen");
  // 8 above the icon; centred on it (the visible box sits 16 into its surface).
  const QRect bubble = controller().bubble()->geometry();
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to get its edge, expected
  // at 192.
  EXPECT_NEAR(bubble.bottom() + 1, 200 - 8, 1);
  const QFont font = vn::kit::KitTextLook{.size = 12}.font(root());
  // Text width plus 4, plus padding of 6 on each side, plus 8 more. For a text 130 wide that is
  // 154, and the left edge would be 211 - 77 = 134.
  const double bw = QFontMetricsF(font).horizontalAdvance(u"Shown on the remote screen"_s) + 4 + 12 + 8;
  EXPECT_NEAR(bubble.left(), 200 + 11 - bw / 2, 1);

  unhover(icon.get());
  EXPECT_FALSE(controller().isShown());
  EXPECT_TRUE(shows(icon.get(), rest));
}

TEST_F(IconWithTooltipTest, LongTextWrapsAt240AndTheGivenColoursApply) {
  QString message;
  // Measured with the font the bubble uses, so the text is at least 400 wide on one line whatever
  // font is installed, and cannot fit into 240.
  while (QFontMetricsF(vn::kit::KitTextLook{.size = 12}.font(root())).horizontalAdvance(message) < 400) {
    message += u"explained at length "_s;
  }
  auto icon = iconAt({300, 200}, {.tooltip = message, .color = QColor(0xFF444444), .hoverColor = QColor(0xFFDD3A5F)});
  EXPECT_TRUE(shows(icon.get(), 0xFF444444));
  hover(icon.get());
  EXPECT_TRUE(shows(icon.get(), 0xFFDD3A5F));
  advance(200);
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->width(), 240 + 12 + 8) << "at most 240 of text, 6 padding a side and 8 more";
  EXPECT_GE(shownBox()->text()->measure().lineCount, 2);
}

TEST_F(IconWithTooltipTest, NoBubbleWhenThePointerLeavesWithinTheDelayOrTheIconGoes) {
  auto icon = iconAt({200, 200}, {.tooltip = u"help"_s});
  hover(icon.get());
  advance(150);
  unhover(icon.get());
  advance(1000);
  EXPECT_FALSE(controller().isShown());

  hover(icon.get());
  advance(100);
  icon.reset();
  advance(1000);
  EXPECT_FALSE(controller().isShown()) << "a pending bubble goes with its icon";

  icon = iconAt({200, 200}, {.tooltip = u"help"_s});
  hover(icon.get());
  advance(200);
  ASSERT_TRUE(controller().isShown());
  icon.reset();
  EXPECT_FALSE(controller().isShown()) << "a shown one too";
}

TEST_F(IconWithTooltipTest, LeavingOrDeletingNeverTakesAnotherBubble) {
  auto first = iconAt({100, 200}, {.tooltip = u"first"_s});
  auto second = iconAt({300, 200}, {.tooltip = u"second"_s});
  // The pointer crosses from one icon to the next before the first bubble shows.
  hover(first.get());
  // Half of the first icon's delay has passed. Were its timer still running, "first" would come up
  // midway through the 200 given to the second icon.
  advance(100);
  unhover(first.get());
  hover(second.get());
  advance(200);
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->message().toStdString(), "second");

  // Someone else (the session toolbar, say) shows its own bubble while the pointer is still on
  // the icon: neither the icon's leave nor its deletion takes that bubble away.
  auto* toolbar = new QWidget(root());
  toolbar->setGeometry(400, 300, 20, 20);
  toolbar->show();
  // With a delay of 0, advance(0) lets the bubble that is already due appear without moving the
  // clock for anything else.
  auto showToolbarTip = [&] {
    controller().show(root(), u"toolbar"_s, toolbar, {.delayMs = 0});
    advance(0);
  };
  showToolbarTip();
  unhover(second.get());
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->message().toStdString(), "toolbar");

  hover(first.get());
  advance(200);
  showToolbarTip();
  first.reset();
  ASSERT_NE(shownBox(), nullptr);
  EXPECT_EQ(shownBox()->message().toStdString(), "toolbar");
}

TEST_F(IconWithTooltipTest, TapsGoToTheParentAndAnEmptyTextShowsNoBubble) {
  auto icon = iconAt({200, 200}, {});
  EXPECT_EQ(icon->glyphColor(), PexaThemeExtension::light().text3);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), icon->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(icon.get(), &press);
  // A QMouseEvent starts out accepted, so false means that neither the icon nor the parents it was
  // passed on to took the press.
  EXPECT_FALSE(press.isAccepted()) << "the press goes on to the parent";

  hover(icon.get());
  EXPECT_EQ(icon->glyphColor().rgba(), 0xFF3773F5u);
  // Nothing was even scheduled, which is stronger than the later check that nothing appeared.
  EXPECT_FALSE(controller().isPending());
  advance(1000);
  EXPECT_FALSE(controller().isShown()) << "no empty bubble";
  unhover(icon.get());

  // The pointer has left by now; while hovered the glyph has the hover colour, and the change of
  // the resting one would not show.
  setMode(PexaThemeMode::dark);
  EXPECT_EQ(icon->glyphColor(), PexaThemeExtension::dark().text3) << "the resting colour follows the theme";
}

}  // namespace
