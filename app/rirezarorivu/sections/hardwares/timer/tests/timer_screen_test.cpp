// The timer list and editor photographed under a virtual display, light and dark: cards, the empty
// view, a card's context menu, a swiped row, the editor and its repeat-day page.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Ranges instead of one exact colour let the same test serve both schemes and slightly blended
// pixels. The limit on red keeps out white and light greys, whose blue is high too.
bool isBrandBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 150; }
// The limits on green and blue keep out the white of the label drawn on the red.
bool isDangerRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 140; }

// Every test runs once per scheme. shoot() is given the bare state name, and its result holds a
// picture together with the areas the scene reported, so pixels are counted inside a named part
// instead of at fixed places.
class TimerScreenTest : public vn::test::ThemedSceneTest {
 protected:
  // The scene program, its variable and its window title must match what the scene's main() uses.
  TimerScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_TIMER_SCENE_PATH), "VN_TIMER_STATE", u"vn-timer-scene"_s,
                         u"TimerScreenTest_"_s}) {}
  // Counts brand-blue pixels within the reported part named by `key`, which must be one of the
  // scene's report names.
  int blue(const vn::test::SceneShot& shot, const char* key) const {
    return countPixels(shot.picture, isBrandBlue, rectFromReport(shot.report.value(QString::fromLatin1(key)).toObject()));
  }
};

TEST_P(TimerScreenTest, CardsTheEmptyViewAndTheContextMenu) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto cards = shoot(u"cards"_s);
  // Stops here when there is no picture, since the counts below would say nothing.
  ASSERT_FALSE(cards.picture.isNull());
  EXPECT_EQ(cards.report.value(u"cards"_s).toInt(), 3);
  const QRect add = rectFromReport(cards.report.value(u"add"_s).toObject());
  const QRect first = rectFromReport(cards.report.value(u"card0"_s).toObject());
  ASSERT_TRUE(add.isValid());
  ASSERT_TRUE(first.isValid());
  EXPECT_EQ(add.height(), 38);
  // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a button with top 12
  // and height 38 has bottom 49, and a card at 62 gives 62 - 49 - 1 = 12.
  EXPECT_EQ(first.top() - add.bottom() - 1, 12) << "12 below the add button";
  EXPECT_GE(first.height(), 68);
  // A looser test than isBrandBlue: the glyph is thin, and its blended edge pixels should count as
  // well.
  EXPECT_GT(countPixels(cards.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 80; }, add), 8) << "the blue add glyph";
  EXPECT_GT(ink(cards, "time0"), 150) << "the 32-px time";
  EXPECT_GT(blue(cards, "switch0"), 60) << "the first timer's switch is on";

  const auto empty = shoot(u"empty"_s);
  const QRect view = rectFromReport(empty.report.value(u"empty"_s).toObject());
  ASSERT_TRUE(view.isValid());
  // The scene sets no add callback in this state, so the reported area must not be a valid
  // rectangle.
  EXPECT_FALSE(rectFromReport(empty.report.value(u"add"_s).toObject()).isValid()) << "no add button";
  EXPECT_GT(ink(empty, "empty"), 120) << "picture, text and guide";

  const auto menu = shoot(u"menu"_s);
  const QRect box = rectFromReport(menu.report.value(u"menu"_s).toObject());
  // The scene opens the menu with a right press on the first card.
  ASSERT_TRUE(box.isValid()) << "the menu is open";
  EXPECT_GT(ink(menu, "menu"), 30) << "Del Timer";
}

TEST_P(TimerScreenTest, TheSwipedRowShowsItsDeleteAction) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto swiped = shoot(u"swiped"_s);
  const QRect action = rectFromReport(swiped.report.value(u"swipeAction"_s).toObject());
  const QRect card = rectFromReport(swiped.report.value(u"card0"_s).toObject());
  ASSERT_TRUE(action.isValid());
  // The action takes 30% of the card; for a card 328 wide that is 98.4, so the tolerance covers
  // rounding to whole pixels.
  EXPECT_NEAR(action.width(), card.width() * 0.3, 1.5);
  EXPECT_EQ(action.right(), card.right());
  // More than half, not all, of the area must be red, which leaves room for the label.
  EXPECT_GT(countPixels(swiped.picture, isDangerRed, action), action.width() * action.height() / 2);
  // Near-white is looked for inside the action alone, so the light scheme's white surfaces
  // elsewhere don't count.
  EXPECT_GT(countPixels(swiped.picture, [](QRgb p) { return qGray(p) > 235; }, action), 20) << "Delete in white";
}

TEST_P(TimerScreenTest, TheEditorAndItsRepeatPage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto editor = shoot(u"editor"_s);
  const QRect picker = rectFromReport(editor.report.value(u"picker"_s).toObject());
  ASSERT_TRUE(picker.isValid());
  EXPECT_EQ(picker.height(), 220) << "five rows of 44";
  // The first timer is 1320 UTC, at UTC+8 1320 + 480 - 1440 = 360 minutes, so the wheels stand at
  // 06 and 00.
  EXPECT_GT(blue(editor, "picker"), 40) << "the selected 06 and 00";
  EXPECT_GT(ink(editor, "repeatCell"), 40) << "repeat and every Tuesday";
  EXPECT_GT(blue(editor, "save"), 20) << "Save";

  const auto repeat = shoot(u"repeat"_s);
  EXPECT_TRUE(repeat.report.value(u"repeatOpen"_s).toBool());
  EXPECT_EQ(repeat.report.value(u"checkedDays"_s).toInt(), 2) << "Tuesday and the Friday just tapped";
  const QRect page = rectFromReport(repeat.report.value(u"repeatPage"_s).toObject());
  ASSERT_TRUE(page.isValid());
  // Holds once the slide has ended, which the scene allows for by reporting late, and because its
  // editor has no margins.
  EXPECT_EQ(page.left(), 0) << "slid all the way in";
  EXPECT_GT(blue(repeat, "repeatPage"), 40) << "two checks";
  EXPECT_GT(ink(repeat, "repeatPage"), 200) << "seven day labels";
}

TEST_P(TimerScreenTest, TheCountdownRingAQuarterRun) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"ring"_s);
  const QRect ring = rectFromReport(shot.report.value(u"ring"_s).toObject());
  ASSERT_EQ(ring.size(), QSize(200, 200));
  // Both squares stay clear of the middle lines. For a ring 200 wide the centre is at offset 99,
  // so this one covers offsets 101 to 198 across and 0 to 97 down.
  const QRect topRight(ring.center().x() + 2, ring.top(), 98, 98);
  const QRect bottomLeft(ring.left(), ring.center().y() + 2, 98, 98);
  EXPECT_GT(countPixels(shot.picture, isBrandBlue, topRight), 60) << "the arc from twelve o'clock clockwise";
  // A quarter run ends at three o'clock. Blue between six and nine would mean that the arc runs
  // the other way or shows the time left instead of the time run.
  EXPECT_EQ(countPixels(shot.picture, isBrandBlue, bottomLeft), 0);
  // A corner of the ring's square lies outside the circle, so this is the plain background of
  // whichever scheme is shown.
  const QRgb background = shot.picture.pixel(ring.left() + 2, ring.bottom() - 2);
  // Compares with that background, so one check finds the track in both schemes.
  EXPECT_GT(countPixels(shot.picture, [background](QRgb p) { return std::abs(qGray(p) - qGray(background)) > 12; },
                        bottomLeft),
            60)
      << "the grey track all round";
  EXPECT_GT(ink(shot, "ring"), 300) << "01:30 and the caption";
}

// The scheme is the test's parameter and also ends the test's name, so it must consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, TimerScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
