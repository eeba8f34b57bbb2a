// The feedback page, the download dialog and the version-closure dialog under a virtual display.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

// Must equal the window colour the scene paints, 0xC9, 0xCD, 0xD4.
constexpr QRgb kBehind = 0xFFC9CDD4;
constexpr QRgb kCard = 0xFFFFFFFF;
constexpr QRgb kAccent = 0xFF3773F5;

// The scene's grey has a qGray of 204 and is not ink. The accent blue comes to 114, so blue areas
// count as ink as well as dark text.
bool isClosureInk(QRgb pixel) { return qGray(pixel) < 160; }
bool isAccent(QRgb pixel) { return nearColor(pixel, kAccent, 40); }

// The window title and the variable name must match the scene's. The picture test asks for more
// than 200 ink pixels, which the bare grey window can never reach.
vn::test::SceneShot photograph(vn::test::VirtualDisplay& display, const QString& state) {
  return vn::test::photographScene(
      display, QString::fromUtf8(VN_VERSION_CLOSURE_SCENE_PATH), "VN_VERSION_CLOSURE_SCENE_STATE", state,
      u"vn-version-closure-scene"_s, [](const QImage& picture) { return countPixels(picture, isClosureInk) > 200; },
      u"VersionClosureScreenTest_"_s + state);
}

// A missing key gives an empty list, so comparing the buttons fails plainly instead of crashing.
QStringList texts(const QJsonValue& value) {
  QStringList list;
  for (const QJsonValue& item : value.toArray()) list << item.toString();
  return list;
}

class VersionClosureScreenTest : public ::testing::Test {
 protected:
  // A fixture is made anew for each test, so every test has a display of its own.
  vn::test::VirtualDisplay display;
};

TEST_F(VersionClosureScreenTest, TheFeedbackCardStandsCentredWithItsFieldsAndButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(display, u"feedback"_s);
  // Stops here when the scene had nothing to report, before empty rectangles are compared.
  ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  // In a 1000 by 640 window this size puts the card at (200, 136).
  EXPECT_EQ(card.size(), QSize(600, 368));
  // QRect::center rounds down: (200 + 799) / 2 is 499 and (136 + 503) / 2 is 319, so an exact 500
  // and 320 would fail.
  EXPECT_NEAR(card.center().x(), 500, 2);
  EXPECT_NEAR(card.center().y(), 320, 2);
  EXPECT_TRUE(nearColor(shot.picture.pixel(20, 20), kBehind, 6)) << "the window shows around the card";
  // A third of the card is 73600 pixels; the rest is left for the text, the field and the buttons.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kCard, 3); }, card), card.width() * card.height() / 3);
  // Title at the top left, the close glyph at the top right.
  EXPECT_GT(countPixels(shot.picture, isClosureInk, QRect(card.left() + 20, card.top() + 10, 260, 30)), 150);
  const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
  // QRect::right() is the last column inside, 799 here, so the glyph must start past 739.
  EXPECT_GT(close.left(), card.right() - 60);
  EXPECT_LT(close.bottom(), card.top() + 48);
  // The field, 560 wide, under the prompt; the consent row under it.
  const QRect input = rectFromReport(shot.report.value(u"input"_s).toObject());
  // The 600 wide card less 20 on either side.
  EXPECT_EQ(input.width(), 560);
  EXPECT_TRUE(card.contains(input));
  const QRect accept = rectFromReport(shot.report.value(u"accept"_s).toObject());
  // Checks order and not distance, so spacing may change without breaking the test.
  EXPECT_GT(accept.top(), input.bottom());
  EXPECT_GT(countPixels(shot.picture, isClosureInk, accept), 100) << "the consent text";
  // Cancel then the blue primary button, 44 high, at the bottom right.
  EXPECT_EQ(texts(shot.report.value(u"buttons"_s)), (QStringList{u"Cancel"_s, u"Restart and Switch"_s}));
  const QRect cancel = rectFromReport(shot.report.value(u"cancel"_s).toObject());
  const QRect primary = rectFromReport(shot.report.value(u"switch"_s).toObject());
  EXPECT_EQ(primary.height(), 44);
  // Cancel must end before the primary button begins, so the two may not overlap.
  EXPECT_LT(cancel.right(), primary.left());
  EXPECT_TRUE(card.contains(primary));
  EXPECT_GT(primary.top(), accept.bottom());
  // Half the area is enough, as the button's text and rounded corners are not blue.
  EXPECT_GT(countPixels(shot.picture, isAccent, primary), primary.width() * primary.height() / 2);
}

TEST_F(VersionClosureScreenTest, TheDownloadDialogShowsTheMarkAndTheProgress) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(display, u"download"_s);
  ASSERT_TRUE(shot.report.contains(u"dialog"_s)) << "the scene did not report";
  const QRect dialog = rectFromReport(shot.report.value(u"dialog"_s).toObject());
  const QRect mark = rectFromReport(shot.report.value(u"mark"_s).toObject());
  const QRect progress = rectFromReport(shot.report.value(u"progress"_s).toObject());
  EXPECT_EQ(mark.size(), QSize(44, 44));
  EXPECT_EQ(progress.height(), 8);
  EXPECT_TRUE(dialog.contains(mark) && dialog.contains(progress));
  // The mark has 44 x 44 = 1936 pixels, so about a quarter must be blue.
  EXPECT_GT(countPixels(shot.picture, isAccent, mark), 500) << "the product mark";
  EXPECT_EQ(texts(shot.report.value(u"buttons"_s)), QStringList{u"Cancel"_s});
  // Looks at a 200 by 24 strip that starts beside the mark, so the mark's own blue is not counted
  // as text.
  EXPECT_GT(countPixels(shot.picture, isClosureInk, QRect(mark.right() + 8, mark.top(), 200, 24)), 80) << "Loading classic version";
}

TEST_F(VersionClosureScreenTest, TheClosureNoticeCoversTheWindowWithItsDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(display, u"closure"_s);
  ASSERT_TRUE(shot.report.contains(u"entry"_s)) << "the scene did not report";
  // The layer takes the host's full rectangle, so its origin is the window's corner.
  EXPECT_EQ(rectFromReport(shot.report.value(u"entry"_s).toObject()), QRect(0, 0, 1000, 640));
  const QRect dialog = rectFromReport(shot.report.value(u"dialog"_s).toObject());
  EXPECT_NEAR(dialog.center().x(), 500, 3);
  EXPECT_NEAR(dialog.center().y(), 320, 3);
  // Proves that a white card was painted, which the reported geometry alone would not show.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kCard, 3); }, dialog), dialog.width() * dialog.height() / 3);
  EXPECT_GT(countPixels(shot.picture, isClosureInk, dialog), 300) << "title and text";
  // The scene's record has no linkname, so no second button may appear.
  EXPECT_EQ(texts(shot.report.value(u"buttons"_s)), QStringList{u"Update Now"_s});
}

}  // namespace
