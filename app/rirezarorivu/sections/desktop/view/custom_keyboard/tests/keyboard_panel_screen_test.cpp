// The on-screen keyboard panel over a still session under a virtual display: the mobile bar, the
// landscape desktop keyboard and both portrait pages in both looks, combination mode with its toast, the
// first-use hint and the shortcut tab. Pictures go to <build folder>/screens; the checks catch a
// blank, cut or wrong screen, not pixel differences.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

// Matches only strong red; with isBlue it tells the bare session picture from the panel drawn over
// it. The panel's own blues do not count as picture: 0xFF3773F5 has green 115 and 0xFF2252CB has
// green 82, both above the limit of 60.
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isBlue(QRgb p) { return qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60; }
bool isPicture(QRgb p) { return isRed(p) || isBlue(p); }
// The slack holds for each channel by itself and includes its end: with 24, a red of 34 accepts 10
// to 58.
bool isNear(QRgb p, QRgb q, int slack) {
  return std::abs(qRed(p) - qRed(q)) <= slack && std::abs(qGreen(p) - qGreen(q)) <= slack &&
         std::abs(qBlue(p) - qBlue(q)) <= slack;
}
// Averages the three channels over every second pixel of every second row, giving 0 to 255. An
// empty area gives 0 instead of dividing by zero. The area is not clipped, so it has to lie inside
// the picture.
double lightness(const QImage& picture, const QRect& area) {
  double sum = 0;
  qsizetype count = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2) {
      const QRgb p = picture.pixel(x, y);
      sum += (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
      ++count;
    }
  }
  return count > 0 ? sum / double(count) : 0;
}

// Googletest builds a new fixture for each test, so each test gets its own virtual display, shared
// by the photographs it takes.
class KeyboardPanelScreenTest : public ::testing::Test {
 protected:
  // Hands the state to the scene through its environment variable and names the picture after it,
  // so states do not overwrite each other. The predicate asks for more than 10000 bare red or blue
  // pixels, which a window without the session's frame cannot offer.
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_KEYBOARD_PANEL_SCENE_PATH), "VN_KEYBOARD_PANEL_SCENE_STATE", state,
        u"vn-keyboard-panel-scene"_s, [](const QImage& picture) { return countPixels(picture, isPicture) > 10000; },
        u"KeyboardPanelScreenTest_"_s + state);
  }
  // A hidden part and a name absent from the report both come back as an empty rectangle. Checks
  // that a part is not shown rely on this, so a misspelt name would pass them.
  static QRect part(const Shot& shot, const QString& name) {
    const QJsonObject object = shot.report.value(name).toObject();
    return object.value(u"shown"_s).toBool() ? rectFromReport(object) : QRect();
  }
  // The drawn area: keys over the tinted layers, the two top corners rounded (the picture shows
  // through them) and the bottom corners square.
  static void expectDrawnArea(const Shot& shot, const QRect& area) {
    // A fatal failure here leaves only this helper; the calling test carries on with its next
    // line.
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(area.bottom(), shot.picture.height() - 1) << "the area reaches the bottom edge";
    // Each corner is probed with a 4 by 4 square, 16 pixels, of which at least 9 must be bare
    // picture. The right-hand squares start at right() - 3 because right() is the last column
    // inside.
    const QRect topLeft(area.left(), area.top(), 4, 4);
    const QRect topRight(area.right() - 3, area.top(), 4, 4);
    EXPECT_GT(countPixels(shot.picture, isPicture, topLeft), 8) << "top-left corner rounded";
    EXPECT_GT(countPixels(shot.picture, isPicture, topRight), 8) << "top-right corner rounded";
    const QRect bottomLeft(area.left(), area.bottom() - 3, 4, 4);
    const QRect bottomRight(area.right() - 3, area.bottom() - 3, 4, 4);
    EXPECT_EQ(countPixels(shot.picture, isPicture, bottomLeft), 0) << "bottom corners square";
    EXPECT_EQ(countPixels(shot.picture, isPicture, bottomRight), 0) << "bottom corners square";
    // Leaves out the rounded corners and the edges, then allows bare picture on less than 2 % of
    // the whole area: for 1000 by 337 that is fewer than 6740 pixels.
    EXPECT_LT(countPixels(shot.picture, isPicture, area.adjusted(30, 30, -30, -4)), area.width() * area.height() / 50)
        << "the picture is tinted and blurred under the keys";
  }

  vn::test::VirtualDisplay display;
};

TEST_F(KeyboardPanelScreenTest, MobileModeShowsTheBarWithDeleteAndCollapse) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    const Shot shot = photograph(u"mobile-"_s + theme);
    // Checked first, since without a connection the later checks would say nothing about the
    // panel.
    ASSERT_TRUE(shot.report.value(u"connected"_s).toBool());
    EXPECT_TRUE(shot.report.value(u"hasField"_s).toBool());
    const QRect bar = part(shot, u"tabBar"_s);
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.height(), 40);
    // QRect::bottom() is the last row inside, so a 40-high bar starting at 600 in the 640-high
    // window ends at 639.
    EXPECT_EQ(bar.bottom(), 639) << "the bar sits on the bottom edge";
    EXPECT_EQ(part(shot, u"modeSwitch"_s).height(), 32);
    EXPECT_EQ(part(shot, u"deleteButton"_s).size(), QSize(44, 32));
    EXPECT_EQ(part(shot, u"collapseButton"_s).size(), QSize(32, 32));
    EXPECT_TRUE(part(shot, u"area"_s).isEmpty()) << "no drawn area in mobile mode";
    const auto white = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
    EXPECT_GT(countPixels(shot.picture, white, part(shot, u"modeSwitch"_s)), 80) << "the tab names";
    EXPECT_GT(countPixels(shot.picture, white, part(shot, u"collapseButton"_s)), 10) << "the collapse glyph";
  }
}

TEST_F(KeyboardPanelScreenTest, LandscapeDesktopKeyboardInBothLooks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // Both looks are taken before the loop because the last check compares one with the other.
  const Shot light = photograph(u"desktop-light"_s);
  const Shot dark = photograph(u"desktop-dark"_s);
  for (const Shot* shot : {&light, &dark}) {
    EXPECT_FALSE(shot->report.value(u"hasField"_s).toBool());
    EXPECT_DOUBLE_EQ(shot->report.value(u"slide"_s).toDouble(), 1.0) << "slid into place";
    // The height expected below is 317.2 + 20 = 337.2, so with a tolerance of 1 either 337 or 338
    // passes.
    const QRect area = part(*shot, u"area"_s);
    expectDrawnArea(*shot, area);
    // 1000 wide: key area 1000 / (186/59), landscape total + 20.
    EXPECT_NEAR(area.height(), 1000 / (186.0 / 59.0) + 20, 1);
    EXPECT_EQ(part(*shot, u"combinationButton"_s).size(), QSize(100, 32));
    EXPECT_TRUE(part(*shot, u"deleteButton"_s).isEmpty());
  }
  // The inset keeps the rounded corners, where the bare picture shows, out of the brightness
  // comparison.
  const QRect area = part(light, u"area"_s).adjusted(20, 40, -20, -10);
  EXPECT_GT(lightness(light.picture, area), lightness(dark.picture, area) + 30) << "light layers over dark ones";
}

TEST_F(KeyboardPanelScreenTest, PortraitDesktopKeyboardInBothLooks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    const Shot shot = photograph(u"portrait-"_s + theme);
    // The height expected below is 276.48 + 36 + 66 = 378.48, so 378 or 379 passes.
    const QRect area = part(shot, u"area"_s);
    expectDrawnArea(shot, area);
    // 480 wide: 480 / (125/72) + 36, portrait total + 66.
    EXPECT_NEAR(area.height(), 480 / (125.0 / 72.0) + 36 + 66, 1);
    EXPECT_TRUE(part(shot, u"combinationButton"_s).isEmpty()) << "the switch sits in the keyboard";
    EXPECT_FALSE(part(shot, u"collapseButton"_s).isEmpty());
    EXPECT_EQ(shot.report.value(u"page"_s).toInt(), 0);
  }
  // The scene turns the page after opening the keyboard; pages count from 0, so the second one
  // reports 1.
  const Shot symbols = photograph(u"portraitSymbols-light"_s);
  expectDrawnArea(symbols, part(symbols, u"area"_s));
  EXPECT_EQ(symbols.report.value(u"page"_s).toInt(), 1) << "the second page and its dot";
}

TEST_F(KeyboardPanelScreenTest, CombinationModeWithCtrlChosenShowsItsToast) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"combination-light"_s);
  // A missing panel reports an empty text here, so this also fails when no panel was built.
  EXPECT_EQ(shot.report.value(u"tipType"_s).toString(), u"_KeyboardTipType.keyDown"_s);
  const QRect tip = part(shot, u"tip"_s);
  ASSERT_FALSE(tip.isEmpty());
  EXPECT_EQ(tip.height(), 38);
  const QRect button = part(shot, u"combinationButton"_s);
  ASSERT_FALSE(button.isEmpty());
  // A third of the 100 by 32 button is 1066 pixels; the rest is left for the label and the
  // corners.
  const auto onFill = [](QRgb p) { return isNear(p, 0xFF2252CB, 24); };
  EXPECT_GT(countPixels(shot.picture, onFill, button), button.width() * button.height() / 3) << "the button is on";
  // This blue differs from the button's fill by 33 in green and 42 in blue, more than the slack of
  // 24, so one exact fill cannot pass for the other.
  const auto chosen = [](QRgb p) { return isNear(p, 0xFF3773F5, 24); };
  EXPECT_GT(countPixels(shot.picture, chosen, part(shot, u"area"_s)), 400) << "left Ctrl shows chosen";
}

TEST_F(KeyboardPanelScreenTest, FirstUseHintAndTheShortcutTab) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot first = photograph(u"firstUse-light"_s);
  // The exact wording depends on the scene setting the English locale.
  EXPECT_EQ(first.report.value(u"tipText"_s).toString(), u"System limit, please use the delete button on the right"_s);
  const QRect tip = part(first, u"tip"_s);
  ASSERT_FALSE(tip.isEmpty());
  EXPECT_EQ(tip.height(), 46) << "38 and a margin of 8 below";
  const QRect del = part(first, u"deleteButton"_s);
  // The fill has to cover more than a third of the button, 469 of 1408 pixels at 44 by 32, which
  // its glyph alone could not do.
  const auto highlight = [](QRgb p) { return isNear(p, 0xFF5991F7, 24); };
  EXPECT_GT(countPixels(first.picture, highlight, del), del.width() * del.height() / 3) << "the delete button points";

  const Shot shortcut = photograph(u"shortcut-dark"_s);
  const QRect area = part(shortcut, u"area"_s);
  expectDrawnArea(shortcut, area);
  EXPECT_TRUE(part(shortcut, u"combinationButton"_s).isEmpty());
  // The count is -1 when the area holds something other than the shortcut list, so this also
  // proves that the tab was switched.
  EXPECT_EQ(shortcut.report.value(u"shortcutItems"_s).toInt(), 7) << "the list's one page holds all seven";
  const QRect item = part(shortcut, u"firstItem"_s);
  ASSERT_FALSE(item.isEmpty());
  EXPECT_TRUE(area.contains(item)) << "the cells lie inside the drawn area";
  const auto light = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
  EXPECT_GT(countPixels(shortcut.picture, light, item), 20) << "a cell's name is written in the dark look";
  const QRect bar = part(shortcut, u"shortcutBar"_s);
  ASSERT_FALSE(bar.isEmpty()) << "the floating bar";
  EXPECT_EQ(bar.height(), 40);
  // bottom() is the bar's last row, so adding 1 gives the row where the tabs must begin: neither
  // gap nor overlap passes.
  EXPECT_EQ(bar.bottom() + 1, part(shortcut, u"tabBar"_s).top()) << "right above the mode tabs";
  const QRect chip = part(shortcut, u"firstChip"_s);
  ASSERT_FALSE(chip.isEmpty());
  EXPECT_GE(chip.width(), 64);
  EXPECT_GT(countPixels(shortcut.picture, light, chip), 20) << "the chip's white name";
  // Blurring and tinting mix the pure red and blue away, so few pixels still count as picture; a
  // see-through chip would keep most of them.
  EXPECT_LT(countPixels(shortcut.picture, isPicture, chip), chip.width() * chip.height() / 10)
      << "the picture is blurred and tinted behind the chip";
}

}  // namespace
