// The chat, voice, permission and hand-over windows under a virtual display, light and dark:
// each photographed in the states users meet, checked for its texts and its drawn parts.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "badge_screen_test_helpers.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

using badge_screen::rectFrom;
using badge_screen::inkOn;
using badge_screen::isBlue;

// A notice is ready once its logo is drawn and its text below the title bar too.
bool noticeReady(const QImage& picture) {
  // The size is checked first, because the pixel at column 399 exists only in a picture at least
  // 400 wide.
  if (picture.width() < 400 || picture.height() < 100) return false;
  // The ground colour is read from the picture at the right edge, so the same check works for the
  // light and the dark theme.
  const QRgb ground = picture.pixel(399, picture.height() / 2);
  return countPixels(picture, isBlue) > 300 && countPixels(picture, inkOn(ground), QRect(20, 48, 360, 40)) > 150;
}

// The parameter is the theme, "light" or "dark".
class TalkScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Kind and theme are joined to the scene's state, for example "chat" and "dark" to "chat-dark".
  // The same state names the picture, so the shots of one run don't overwrite each other.
  vn::test::SceneShot shoot(const QString& kind, const std::function<bool(const QImage&)>& ready) {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    const QString state = kind + u"-"_s + QString::fromLatin1(GetParam());
    return vn::test::photographScene(display, QString::fromUtf8(VN_TALK_SCENE_PATH), "VN_TALK_SCENE_STATE", state,
                                     u"vn-talk-scene"_s, ready, u"TalkScreenTest_"_s + state);
  }
  // A 400-wide notice: its text drawn above its buttons, the buttons whole and drawn.
  void expectNotice(const vn::test::SceneShot& shot, int height) {
    // Checked with ASSERT, since the pixel samples and the areas below hold only for a picture of
    // this size.
    ASSERT_EQ(shot.picture.size(), QSize(400, height));
    const QRect buttons = rectFrom(shot.report, u"buttons"_s);
    // The scene reports hidden or missing buttons as an empty object, which ends here as an empty
    // rectangle.
    ASSERT_FALSE(buttons.isEmpty());
    // QRect::bottom() is the last row inside the rectangle, so in a notice 170 high it may be 169
    // at most.
    EXPECT_LE(buttons.bottom(), height - 1) << "the buttons are cut";
    const QRgb ground = shot.picture.pixel(399, height / 2);
    EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(0, 0, 400, 44)), 100) << "no title bar";
    // The text area runs from row 48 down to the buttons. With buttons that begin at row 110, for
    // example, it would be 62 rows high.
    EXPECT_GT(countPixels(shot.picture, inkOn(ground), QRect(20, 48, 360, buttons.top() - 48)), 150) << "no text";
    EXPECT_GT(countPixels(shot.picture, inkOn(ground), buttons), 150) << "no buttons";
  }
  vn::test::VirtualDisplay display;
};

TEST_P(TalkScreenTest, AChatShowsBothSidesAndAThreeLineInput) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"chat"_s, [](const QImage& p) { return countPixels(p, isBlue) > 300; });
  ASSERT_EQ(shot.picture.size(), QSize(600, 400));
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Ann"_s);
  EXPECT_EQ(shot.report.value(u"text1"_s).toString(), u"Hi Ann, <b>ready</b>?"_s) << "markup shows as typed";
  const QRect received = rectFrom(shot.report, u"bubble0"_s);
  const QRect sent = rectFrom(shot.report, u"bubble1"_s);
  const QRect longOne = rectFrom(shot.report, u"bubble2"_s);
  EXPECT_EQ(received.left(), 16) << "received at the left";
  // QRect::right() is the last column inside, so a margin of 16 in a width of 600 puts it at 583.
  EXPECT_EQ(sent.right(), 600 - 16 - 1) << "own at the right";
  // The long message must wrap: its bubble may be at most 544 wide.
  EXPECT_LE(longOne.width(), 600 - 56);
  EXPECT_LT(received.bottom(), sent.top());
  EXPECT_LT(sent.bottom(), longOne.top());
  const QRect input = rectFrom(shot.report, u"input"_s);
  EXPECT_EQ(input.height(), 77);
  EXPECT_LT(longOne.bottom(), input.top());
  // The input's ground is sampled near its lower right corner, which the short last line leaves
  // free of text.
  const QRgb inputGround = shot.picture.pixel(input.right() - 4, input.bottom() - 2);
  EXPECT_GT(countPixels(shot.picture, inkOn(inputGround), input), 300) << "the three lines are not drawn";
  EXPECT_GT(countPixels(shot.picture, isBlue, rectFrom(shot.report, u"send"_s)), 300) << "Send is not filled";
  // The chat's ground is sampled in the middle of the picture, so the scene's messages must leave
  // that point free.
  const QRgb ground = shot.picture.pixel(300, 200);
  for (const QRect& bubble : {received, sent, longOne}) {
    EXPECT_GT(countPixels(shot.picture, inkOn(ground), bubble), 60) << "a bubble is not drawn";
  }
}

TEST_P(TalkScreenTest, EachVoiceAlertShowsItsStepAndButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  struct Case {
    int type;
    QString reminder;
    QString left;
    QString right;
  };
  // The expected texts are the English ones, since the scene fixes the language. The 60 seconds
  // are exact because its clock stands still.
  for (const Case& c : {Case{0, u"Waiting for acceptance..."_s, u"Cancel(60s)"_s, QString()},
                        Case{1, u"AnnRequesting voice chat"_s, u"Accept"_s, u"Reject(60s)"_s},
                        Case{2, u"Peer is in a call\nTry later or text chat"_s, QString(), u"OK"_s},
                        Case{3, u"Voice request rejected"_s, QString(), u"OK"_s},
                        Case{4, u"Voice timeout\nRequest not accepted"_s, u"OK"_s, u"Retry"_s}}) {
    const vn::test::SceneShot shot =
        shoot(u"voice"_s + QString::number(c.type), noticeReady);
    EXPECT_EQ(shot.report.value(u"reminder"_s).toString(), c.reminder);
    EXPECT_EQ(shot.report.value(u"left"_s).toString(), c.left);
    EXPECT_EQ(shot.report.value(u"right"_s).toString(), c.right);
    // Alerts differ in height with their text, so the scene reports the height. It must be at
    // least 48 + 20 + 64 = 132 before the picture is measured against it.
    const int height = shot.report.value(u"height"_s).toInt();
    EXPECT_GE(height, 48 + 20 + 64) << c.type;
    expectNotice(shot, height);
  }
}

TEST_P(TalkScreenTest, TheOwnVoiceAndPermissionWindowsAndTheHandOver) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  struct Case {
    QString kind;
    QString textKey;
    QString text;
  };
  // The hand-over windows report their text under "message" and the others under "reminder", so
  // each case names its key.
  for (const Case& c : {Case{u"ownvoice"_s, u"reminder"_s, u"Waiting Ann to accept (60s)"_s},
                        Case{u"permission"_s, u"reminder"_s, u"AnnRequesting Sync Clipboard permission"_s},
                        Case{u"ownreject"_s, u"reminder"_s, u"Ann rejected keyboard/mouse request"_s},
                        Case{u"invite"_s, u"message"_s, u"Ann sent you a change-remote-role invitation"_s},
                        Case{u"waiting"_s, u"message"_s, u"Waiting for Ann to accept the change-remote-role invitation"_s}}) {
    const vn::test::SceneShot shot = shoot(c.kind, noticeReady);
    EXPECT_EQ(shot.report.value(c.textKey).toString(), c.text) << c.kind.toStdString();
    expectNotice(shot, 170);
  }
}

// Each test above runs once per theme, and the value goes into the state as it stands here.
INSTANTIATE_TEST_SUITE_P(Themes, TalkScreenTest, ::testing::Values("light", "dark"));

}  // namespace
