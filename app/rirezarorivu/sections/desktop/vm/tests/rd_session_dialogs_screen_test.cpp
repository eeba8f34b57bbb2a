// The automatic-unlock and hand-over views photographed over a session window's body: the bottom
// tip at rest and under the pointer, the password dialog empty, filled, rejected and with the two
// radios, the invitation card with all and none ticked, and the failure of a hand-over.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

bool isSessionBody(QRgb p) { return qRed(p) < 0x30 && qGreen(p) > 0x38 && qGreen(p) < 0x48 && qBlue(p) > 0x78; }

class RdSessionDialogsScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_SESSION_DIALOGS_SCENE_PATH), "VN_RD_SESSION_DIALOGS_STATE", state,
        u"vn-rd-session-dialogs-scene"_s,
        [](const QImage& picture) {
          const qsizetype body = countPixels(picture, isSessionBody);
          return body > 100000 && body < qsizetype(picture.width()) * picture.height() * 99 / 100;
        },
        u"RdSessionDialogsScreenTest_"_s + state);
  }
  static QString texts(const Shot& shot) {
    QStringList list;
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) list.append(text.toString());
    return list.join(u" | "_s);
  }
  static QJsonObject details(const Shot& shot) { return shot.report.value(u"details"_s).toObject(); }
  // The view lies whole inside the window and covers the body in its middle.
  static QRect expectWholeView(const Shot& shot, const QString& state) {
    EXPECT_EQ(shot.report.value(u"state"_s).toString(), state) << "the view did not show";
    const QRect view = rectFromReport(shot.report.value(u"view"_s).toObject());
    EXPECT_FALSE(shot.picture.isNull());
    EXPECT_FALSE(view.isEmpty());
    EXPECT_TRUE(shot.picture.rect().contains(view)) << "the view is cut";
    const QRect middle = view.adjusted(view.width() / 4, view.height() / 4, -view.width() / 4, -view.height() / 4);
    EXPECT_EQ(countPixels(shot.picture, isSessionBody, middle), 0);
    return view;
  }
  static qsizetype near(const Shot& shot, QRgb colour, const QRect& area, int tolerance = 6) {
    return countPixels(shot.picture, [colour, tolerance](QRgb p) { return nearColor(p, colour, tolerance); }, area);
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdSessionDialogsScreenTest, TheTipIsWhiteOnBlueAtTheBottomCentreAndLighterUnderThePointer) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot rest = photograph(u"tip"_s);
  const QRect tip = expectWholeView(rest, u"tip"_s);
  EXPECT_NEAR(tip.center().x(), 450, 2);
  EXPECT_GT(tip.top(), 500);
  EXPECT_TRUE(texts(rest).contains(u"Enable auto-unlock of controlled device"_s)) << texts(rest).toStdString();
  EXPECT_GT(near(rest, 0xFF3773F5, tip), tip.width() * tip.height() / 2);
  EXPECT_GT(near(rest, 0xFFFFFFFF, tip, 40), 30) << "no white text";
  EXPECT_EQ(near(rest, 0xFF5991F7, tip, 3), 0);

  const Shot hover = photograph(u"tipHover"_s);
  const QRect hovered = expectWholeView(hover, u"tipHover"_s);
  EXPECT_TRUE(details(hover).value(u"hovered"_s).toBool());
  EXPECT_GT(near(hover, 0xFF5991F7, hovered), hovered.width() * hovered.height() / 2);
}

TEST_F(RdSessionDialogsScreenTest, ThePasswordDialogSavesOnlyATypedPassword) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot empty = photograph(u"pwdEmpty"_s);
  expectWholeView(empty, u"pwdEmpty"_s);
  const QString shown = texts(empty);
  EXPECT_TRUE(shown.contains(u"Enable auto-unlock of controlled device"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Enter remote lock screen password, encrypted and saved locally for next login"_s))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Cancel"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Save"_s)) << shown.toStdString();
  EXPECT_TRUE(details(empty).value(u"saveDisabled"_s).toBool());
  EXPECT_FALSE(details(empty).value(u"radios"_s).toBool());

  const Shot filled = photograph(u"pwdFilled"_s);
  const QRect card = expectWholeView(filled, u"pwdFilled"_s);
  EXPECT_FALSE(details(filled).value(u"saveDisabled"_s).toBool());
  EXPECT_FALSE(texts(filled).contains(u"Secret-42"_s)) << "the password shows in the clear";
  // The primary Save button is blue now.
  EXPECT_GT(near(filled, 0xFF3773F5, card), 200);
}

TEST_F(RdSessionDialogsScreenTest, ARejectionAsksAgainOnTheWarningTintAndAWindowsPasswordOffersTwoRadios) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot rejected = photograph(u"pwdRejected"_s);
  expectWholeView(rejected, u"pwdRejected"_s);
  const QString shown = texts(rejected);
  EXPECT_TRUE(shown.contains(u"Unable to unlock remote device"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Remote password verification failed, please re-enter"_s)) << shown.toStdString();
  const QRect tint = rectFromReport(details(rejected).value(u"contentBox"_s).toObject());
  const QRgb warningTint = vn::test::dominantColor(rejected.picture, tint);
  EXPECT_GT(qRed(warningTint), qBlue(warningTint) + 10) << "no warning tint";

  const Shot radios = photograph(u"pwdRadios"_s);
  expectWholeView(radios, u"pwdRadios"_s);
  EXPECT_TRUE(details(radios).value(u"radios"_s).toBool());
  const QString options = texts(radios);
  EXPECT_TRUE(options.contains(u"Use the windows password for remote unlock"_s)) << options.toStdString();
  EXPECT_TRUE(options.contains(u"Enter lock screen password manually"_s)) << options.toStdString();
  // The Windows password fills the field: Save is enabled at once.
  EXPECT_FALSE(details(radios).value(u"saveDisabled"_s).toBool());
}

TEST_F(RdSessionDialogsScreenTest, TheInvitationCardShowsItsTilesTickedInBlueAndUnticked) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot all = photograph(u"inviteAll"_s);
  const QRect card = expectWholeView(all, u"inviteAll"_s);
  EXPECT_EQ(card.size(), QSize(400, 232));
  EXPECT_NEAR(card.center().x(), 450, 2);
  const QString shown = texts(all);
  for (const QString& text : {u"Change remote role"_s, u"After accepting, the current remote window will close."_s,
                              u"Allow control"_s, u"Clipboard"_s, u"Transfer files"_s, u"Cancel"_s,
                              u"Continue invitation"_s}) {
    EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " in " << shown.toStdString();
  }
  const QJsonArray glyphs = details(all).value(u"glyphs"_s).toArray();
  ASSERT_EQ(glyphs.size(), 3);
  for (const QJsonValue& glyph : glyphs) {
    const QRect box = rectFromReport(glyph.toObject().value(u"rect"_s).toObject());
    EXPECT_TRUE(glyph.toObject().value(u"checked"_s).toBool());
    EXPECT_EQ(box.size(), QSize(14, 14));
    EXPECT_GT(near(all, 0xFF3773F5, box), 60) << "not filled blue";
    EXPECT_GT(near(all, 0xFFFFFFFF, box, 60), 4) << "no white mark";
  }

  const Shot none = photograph(u"inviteNone"_s);
  expectWholeView(none, u"inviteNone"_s);
  for (const QJsonValue& glyph : details(none).value(u"glyphs"_s).toArray()) {
    const QRect box = rectFromReport(glyph.toObject().value(u"rect"_s).toObject());
    EXPECT_FALSE(glyph.toObject().value(u"checked"_s).toBool());
    EXPECT_LT(near(none, 0xFF3773F5, box), 10) << "still blue";
  }
  // "Continue invitation" stays enabled: its blue is there with nothing ticked.
  const QRect next = rectFromReport(details(none).value(u"continue"_s).toObject());
  EXPECT_GT(near(none, 0xFF3773F5, next), next.width() * next.height() / 3);
}

TEST_F(RdSessionDialogsScreenTest, AFailedHandOverExplainsTheChannelLimit) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot failure = photograph(u"failure"_s);
  expectWholeView(failure, u"failure"_s);
  const QString shown = texts(failure);
  EXPECT_TRUE(shown.contains(u"Change remote role"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"The other party is limited by channel quota or device management"_s))
      << shown.toStdString();
}

}  // namespace
