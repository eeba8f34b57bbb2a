// The add-device page under a virtual display, light and dark: the three tabs and the history's
// form.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <algorithm>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

// Each test has the gallery program draw one named state, in light and then dark, and gets back a
// picture and a JSON report of where the parts lie. Geometry checks use the report alone; pixel
// checks count matching colours inside a reported area, which shows that a part is really painted
// there. The counts are lower bounds, so small differences in font rendering do not matter. Moving
// a part in the scene is fine as long as its reported rectangle moves with it.
constexpr QRgb kAccent = 0xFF3773F5;
constexpr QRgb kWarning = 0xFFF53F3F;

// A tolerance rather than equality, because smoothed edges of text and circles blend the brand
// blue with whatever lies behind them.
bool isAccent(QRgb pixel) { return nearColor(pixel, kAccent, 40); }
bool isWarning(QRgb pixel) { return nearColor(pixel, kWarning, 45); }

// The suffix completes the state name, so "fs" becomes "fs-dark", and it also labels failures;
// dark picks the matching ink test.
struct Theme {
  const char* suffix;
  bool dark;
};
const Theme kThemes[] = {{"", false}, {"-dark", true}};

// Text against the card: dark ink on a light card, light ink on a dark one.
std::function<bool(QRgb)> inkOf(bool dark) {
  // The two thresholds are not mirror images for coloured text: the accent has a qGray of 114, so
  // it counts as ink on a light card but not on a dark one. Areas measured with this should leave
  // brand-blue parts out.
  if (dark) return [](QRgb p) { return qGray(p) > 150; };
  return [](QRgb p) { return qGray(p) < 140; };
}

// Pixels of `area` that stand apart from its fill: a field's text or hint, whatever its colour.
qsizetype textPixels(const QImage& picture, QRect area) {
  // Four pixels are taken off each side so that the field's border is not counted as text.
  area = area.adjusted(4, 4, -4, -4);
  // The fill is measured from the picture, which lets one function serve both themes and the
  // disabled field. It relies on the fill covering more of the area than any other colour.
  const QRgb fill = vn::test::dominantColor(picture, area);
  return countPixels(picture, [fill](QRgb p) { return !nearColor(p, fill, 30); }, area);
}

// The predicate holds once more than 200 accent pixels are present, which a blank window lacks, so
// a new state needs something brand blue in it. The state is part of the last name as well, which
// keeps the light and dark runs apart.
vn::test::SceneShot photograph(vn::test::VirtualDisplay& display, const QString& state) {
  return vn::test::photographScene(
      display, QString::fromUtf8(VN_ADD_DEVICE_GALLERY_PATH), "VN_ADD_DEVICE_GALLERY_STATE", state,
      u"vn-add-device-gallery"_s, [](const QImage& picture) { return countPixels(picture, isAccent) > 200; },
      u"AddDeviceScreenTest_"_s + state);
}

// A missing key gives an undefined value, whose toArray() is empty, so the result is an empty list
// and not an error. The history test relies on that.
QStringList texts(const QJsonValue& value) {
  QStringList list;
  for (const QJsonValue& item : value.toArray()) list << item.toString();
  return list;
}

class AddDeviceScreenTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a display is shared by the themes of one
  // test but not between tests.
  vn::test::VirtualDisplay display;
};

TEST_F(AddDeviceScreenTest, TheIdTabShowsTheTipsTheRedWarningTheFieldsAndTheButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const Theme& theme : kThemes) {
    SCOPED_TRACE(theme.suffix);
    const vn::test::SceneShot shot = photograph(display, u"fs"_s + QString::fromLatin1(theme.suffix));
    // Stops the test here, dark pass included, because the checks below all take their areas from
    // the report.
    ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    EXPECT_EQ(card.size(), QSize(600, 438));
    // QRect::center() rounds down: a 600 wide card starting at 200 ends at 799 and has its centre
    // at 499, hence the tolerance of 2.
    EXPECT_NEAR(card.center().x(), 500, 2);
    EXPECT_NEAR(card.center().y(), 320, 2);
    EXPECT_EQ(texts(shot.report.value(u"tabs"_s)), (QStringList{u"ID Device"_s, u"PC Device"_s, u"Mobile Device"_s}));
    const auto ink = inkOf(theme.dark);
    // The bold title at the top left, the round close button at the top right.
    EXPECT_GT(countPixels(shot.picture, ink, QRect(card.left() + 20, card.top() + 12, 140, 28)), 100);
    const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
    EXPECT_GT(close.left(), card.right() - 60);
    // The selected tab in brand blue with its short underline.
    const QRect bar = rectFromReport(shot.report.value(u"tabBar"_s).toObject());
    EXPECT_GT(countPixels(shot.picture, isAccent, QRect(bar.left(), bar.top(), 120, bar.height())), 60);
    // Starts 120 pixels in, past the selected tab, whose blue would count as ink in the light
    // theme.
    EXPECT_GT(countPixels(shot.picture, ink, QRect(bar.left() + 120, bar.top(), 240, bar.height())), 80) << "the other tabs";
    // Tip 3's warning part in red inside the tips box.
    const QRect tips = rectFromReport(shot.report.value(u"tips"_s).toObject());
    const QRect tip3 = rectFromReport(shot.report.value(u"tip3"_s).toObject());
    EXPECT_TRUE(tips.contains(tip3));
    EXPECT_GT(countPixels(shot.picture, isWarning, tip3), 80);
    // Three fields under the tips, then Cancel and OK at the bottom right, inside the card.
    const QRect fastcode = rectFromReport(shot.report.value(u"fastcode"_s).toObject());
    const QRect code = rectFromReport(shot.report.value(u"code"_s).toObject());
    const QRect note = rectFromReport(shot.report.value(u"note"_s).toObject());
    // QRect::bottom() is the last row inside the rectangle, so these comparisons forbid overlap
    // but allow parts that touch.
    EXPECT_GT(fastcode.top(), tips.bottom());
    EXPECT_GT(code.top(), fastcode.bottom());
    EXPECT_GT(note.top(), code.bottom());
    EXPECT_GT(textPixels(shot.picture, fastcode), 40) << "the hint";
    const QRect ok = rectFromReport(shot.report.value(u"ok"_s).toObject());
    const QRect cancel = rectFromReport(shot.report.value(u"cancel"_s).toObject());
    EXPECT_TRUE(card.contains(ok)) << "the buttons are not cut off";
    EXPECT_LT(cancel.right(), ok.left());
    EXPECT_GT(ok.top(), note.bottom());
    // More than half of the button must be blue, which a filled button meets and one with only a
    // blue outline or label does not.
    EXPECT_GT(countPixels(shot.picture, isAccent, ok), ok.width() * ok.height() / 2);
  }
}

TEST_F(AddDeviceScreenTest, TheGuideTabsShowTwoNumberedStepsWithTheirPictures) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const Theme& theme : kThemes) {
    for (const QString& tab : {u"pc"_s, u"mobile"_s}) {
      SCOPED_TRACE(tab.toStdString() + theme.suffix);
      const vn::test::SceneShot shot = photograph(display, tab + QString::fromLatin1(theme.suffix));
      ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
      const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
      // Tab positions with the ID tab at 0, so "pc" must report 1 and "mobile" 2.
      EXPECT_EQ(shot.report.value(u"current"_s).toInt(), tab == u"pc"_s ? 1 : 2);
      const QJsonArray glyphs = shot.report.value(u"glyphs"_s).toArray();
      const QJsonArray pictures = shot.report.value(u"pictures"_s).toArray();
      // A step is drawn either as an icon glyph or as an image, so only the sum is fixed for both
      // tabs.
      ASSERT_EQ(glyphs.size() + pictures.size(), 2) << "two steps";
      QList<QRect> shown;
      for (const QJsonValue& item : glyphs) shown << rectFromReport(item.toObject());
      for (const QJsonValue& item : pictures) shown << rectFromReport(item.toObject());
      // The list holds glyphs first and pictures after them, whatever their step. On the mobile
      // tab the picture belongs to step 1 but is appended last, so sorting by left edge restores
      // the step order that the checks by index need.
      std::sort(shown.begin(), shown.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
      for (const QRect& area : shown) {
        EXPECT_TRUE(card.contains(area));
        // Either strong colour or darkness counts, so a coloured icon and a black and white code
        // can both pass.
        EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return QColor(p).saturation() > 60 || qGray(p) < 90; }, area), 100)
            << "a drawn picture";
      }
      // Side by side, one a half of the card.
      EXPECT_LT(shown.at(0).center().x(), card.center().x());
      EXPECT_GT(shown.at(1).center().x(), card.center().x());
      if (tab == u"mobile"_s) {
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(rectFromReport(pictures.at(0).toObject()).size(), QSize(120, 120)) << "the QR picture";
        EXPECT_LT(rectFromReport(pictures.at(0).toObject()).center().x(), card.center().x()) << "on step 1";
      }
      // The step badges: two brand-blue circles above the pictures.
      EXPECT_GT(countPixels(shot.picture, isAccent, QRect(card.left(), card.top() + 100, card.width(), 80)), 500);
    }
  }
}

TEST_F(AddDeviceScreenTest, TheSmartHardwareKindShowsTheSimEntryInTheTitleRow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const Theme& theme : kThemes) {
    SCOPED_TRACE(theme.suffix);
    const vn::test::SceneShot shot = photograph(display, u"smart"_s + QString::fromLatin1(theme.suffix));
    ASSERT_TRUE(shot.report.contains(u"simEntry"_s)) << "no SIM entry";
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    const QRect entry = rectFromReport(shot.report.value(u"simEntry"_s).toObject());
    const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
    EXPECT_TRUE(card.contains(entry));
    // Ending above the tab bar is what places the entry in the title row.
    EXPECT_LT(entry.bottom(), rectFromReport(shot.report.value(u"tabBar"_s).toObject()).top()) << "in the title row";
    EXPECT_LT(entry.right(), close.left());
    EXPECT_GT(entry.width(), 80) << "the whole text";
    // The text is drawn, in the brand colour of a text action.
    EXPECT_GT(countPixels(shot.picture, isAccent, entry), 40);
    EXPECT_EQ(shot.report.value(u"current"_s).toInt(), 2) << "the last tab is shown";
  }
}

TEST_F(AddDeviceScreenTest, TheHistoryFormHasNoTabsAndShowsTheIdFormatted) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const Theme& theme : kThemes) {
    SCOPED_TRACE(theme.suffix);
    const vn::test::SceneShot shot = photograph(display, u"history"_s + QString::fromLatin1(theme.suffix));
    ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    EXPECT_EQ(card.size(), QSize(400, 412));
    EXPECT_TRUE(texts(shot.report.value(u"tabs"_s)).isEmpty());
    // The key has to be absent altogether; an empty rectangle under it would fail.
    EXPECT_FALSE(shot.report.contains(u"tabBar"_s));
    // The nine digits are shown in groups of three, split by spaces.
    EXPECT_EQ(shot.report.value(u"fastcodeText"_s).toString(), u"639 104 725"_s);
    const QRect ok = rectFromReport(shot.report.value(u"ok"_s).toObject());
    EXPECT_TRUE(card.contains(ok)) << "the form fits the smaller card";
    // The disabled field still shows the ID, in its dimmer colour.
    EXPECT_GT(textPixels(shot.picture, rectFromReport(shot.report.value(u"fastcode"_s).toObject())), 60);
  }
}

}  // namespace
