// The owner's approval page under a virtual display in light and dark, in each state a user sees:
// the request waiting and processing, timed out, approved, failed, and another account's request.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

// One photographed scene: the JSON the scene program printed, the picture of its window, and the
// values worked out from both.
struct Shot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  QRgb page = 0;
  // An unreported name hands rectFromReport an empty object, so tests check has() first where the
  // widget itself is in question.
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
  bool has(const QString& name) const { return report.contains(name); }
  // Pixels of `area` that differ clearly from the page colour.
  qsizetype ink(QRect area) const {
    const QRgb background = page;
    return countPixels(picture, [background](QRgb p) { return !nearColor(p, background, 40); }, area);
  }
};

// The parameter is the look, "light" or "dark", and becomes the second half of the scene name.
class CreditQrScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Photographs one state in the current look; "failed" under the dark parameter asks for the
  // scene "failed-dark".
  Shot photograph(const QString& state) {
    const QString scene = state + u'-' + QString::fromLatin1(GetParam());
    // Set in this process before the scene is photographed, so that a program started from here
    // inherits it.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    vn::test::SceneShot taken = vn::test::photographScene(
        display, QString::fromUtf8(VN_CREDIT_QR_SCENE_PATH), "VN_CREDIT_QR_SCENE_STATE", scene, u"vn-credit-qr-scene"_s,
        [](const QImage& picture) {
          // Tells a drawn page from a blank window: more than 2000 pixels must differ clearly from
          // the most common colour.
          const QRgb background = vn::test::dominantColor(picture);
          return countPixels(picture, [background](QRgb p) { return !nearColor(p, background, 40); }) > 2000;
        },
        u"CreditQrScreenTest_"_s + scene);
    Shot shot{taken.report, taken.picture, {}, 0};
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
    // The most common colour counts as the page colour, which holds as long as the bare background
    // covers more of the window than anything else.
    shot.page = vn::test::dominantColor(shot.picture);
    return shot;
  }
  bool dark() const { return QString::fromLatin1(GetParam()) == u"dark"_s; }
  // The page colour of the look: white-ish in light, dark in dark.
  void expectPageColour(const Shot& shot) const {
    // qGray runs from 0 to 255. The range from 80 to 220 fails in both looks, so a half-applied
    // theme does not pass as either.
    const int lightness = qGray(shot.page);
    if (dark()) {
      EXPECT_LT(lightness, 80) << "not the dark page";
    } else {
      EXPECT_GT(lightness, 220) << "not the light page";
    }
  }
  // The title bar shows the title in the middle, drawn.
  void expectTitle(const Shot& shot) const {
    EXPECT_TRUE(shot.texts.contains(u"Password-Free Remote Control"_s)) << shot.texts.join(u" | "_s).toStdString();
    const QRect title = shot.rect(u"creditQrTitle"_s);
    // The window is 1000 wide, so its middle is at x = 500.
    EXPECT_NEAR(title.center().x(), 500, 30);
    EXPECT_GT(shot.ink(title), 150) << "the title is not drawn";
  }
  // A picture of `side` in the middle, drawn, below the title bar.
  void expectPicture(const Shot& shot, const QString& name, int side) const {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(shot.has(name)) << name.toStdString();
    const QRect picture = shot.rect(name);
    EXPECT_EQ(picture.size(), QSize(side, side));
    EXPECT_NEAR(picture.center().x(), 500, 2);
    EXPECT_GE(picture.top(), 56 + 60);
    // At least an eighth of the square must be drawn: over 800 pixels for a side of 80, over 450
    // for a side of 60.
    EXPECT_GT(shot.ink(picture), side * side / 8) << name.toStdString() << " is not drawn";
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own display object.
  vn::test::VirtualDisplay display;
};

TEST_P(CreditQrScreenTest, TheRequestWaitsWithItsTwoButtonsAtTheBottom) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"waiting"_s);
  // The reported rectangles are used as pixel areas below, which works only if the picture has
  // exactly the size of the window.
  ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
  expectPageColour(shot);
  expectTitle(shot);
  expectPicture(shot, u"creditQrWaitingPicture"_s, 80);
  // "Deny (60s)" can be matched exactly because this scene never advances the manual clock, so the
  // countdown still stands at its start.
  for (const QString& text : {u"Demo-PC 卧室"_s, u"Requesting password-free remote control"_s, u"Agree and Save"_s,
                              u"Deny (60s)"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " in " << shot.texts.join(u" | "_s).toStdString();
  }
  const QRect agree = shot.rect(u"creditQrAgreeButton"_s);
  const QRect reject = shot.rect(u"creditQrRejectButton"_s);
  EXPECT_EQ(agree.height(), 48);
  EXPECT_EQ(reject.height(), 48);
  EXPECT_EQ(agree.width(), reject.width());
  EXPECT_GT(agree.width(), 300);
  // QRect::bottom() is the last row inside the rectangle, so this asks for Agree to end above the
  // first row of Deny.
  EXPECT_LT(agree.bottom(), reject.top());
  // Together with the next check this puts the last row of the lower button between 561 and 639 in
  // the 640 high window.
  EXPECT_GT(reject.bottom(), 640 - 80) << "the buttons are not at the bottom";
  EXPECT_LT(reject.bottom(), 640);
  // The primary button is filled blue.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 120; }, agree),
            agree.width() * agree.height() / 2);
  EXPECT_GT(shot.ink(shot.rect(u"creditQrHostName"_s)), 100) << "the host name is not drawn";
}

// The scene agrees while the check is held back, so the page stays between the user's answer and
// the result.
TEST_P(CreditQrScreenTest, ProcessingShowsTheProgressInPlaceOfTheButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"processing"_s);
  expectPageColour(shot);
  expectTitle(shot);
  // Absence from the report covers both ways of taking the buttons away, hiding them or deleting
  // them.
  EXPECT_FALSE(shot.has(u"creditQrAgreeButton"_s));
  EXPECT_FALSE(shot.has(u"creditQrRejectButton"_s));
  ASSERT_TRUE(shot.has(u"creditQrProgress"_s));
  const QRect progress = shot.rect(u"creditQrProgress"_s);
  EXPECT_NEAR(progress.center().x(), 500, 2);
  // The ring is a thin line, so the limit is far lower than for the pictures.
  EXPECT_GT(shot.ink(progress), 20) << "the progress ring is not drawn";
}

// The scene moves the manual clock on by 60000 ms at once, which uses up the full 60 seconds
// without a real wait.
TEST_P(CreditQrScreenTest, TheTimeoutNamesTheController) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"timeout"_s);
  expectPageColour(shot);
  expectTitle(shot);
  expectPicture(shot, u"creditQrExpiredPicture"_s, 80);
  EXPECT_TRUE(shot.texts.contains(u"Timed out. The request has been automatically declined."_s));
  EXPECT_TRUE(shot.texts.contains(u"Requesting controller: Demo-PC 卧室"_s)) << shot.texts.join(u" | "_s).toStdString();
  // The texts include those of visible buttons, so this also shows that the Agree button is gone.
  EXPECT_FALSE(shot.texts.contains(u"Agree and Save"_s));
}

// The scene agrees with the recording services left at their default answer, which leads to the
// success page.
TEST_P(CreditQrScreenTest, SuccessShowsWhereToRevoke) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"success"_s);
  expectPageColour(shot);
  expectTitle(shot);
  // This picture is 60 wide and high, where the other states use 80.
  expectPicture(shot, u"creditQrSuccessPicture"_s, 60);
  EXPECT_TRUE(shot.texts.contains(u"Authorization Successful"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_TRUE(shot.texts.contains(u"Revoke in [Settings-Security-Controller Authorization]"_s));
  const QRect button = shot.rect(u"creditQrSuccessButton"_s);
  EXPECT_EQ(button.height(), 48);
  EXPECT_GT(button.width(), 300);
  EXPECT_LT(button.bottom(), 640);
}

// The scene makes the check answer with a failure before it agrees, so the message comes from that
// result and not from the countdown.
TEST_P(CreditQrScreenTest, AFailureShowsItsMessageAndOneButton) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"failed"_s);
  expectPageColour(shot);
  expectTitle(shot);
  expectPicture(shot, u"creditQrErrorIcon"_s, 80);
  EXPECT_TRUE(shot.texts.contains(u"Temporary password expired"_s)) << shot.texts.join(u" | "_s).toStdString();
  const QRect button = shot.rect(u"creditQrFailedButton"_s);
  // A fixed size, unlike the success button, whose width only has to exceed 300.
  EXPECT_EQ(button.size(), QSize(200, 48));
  EXPECT_NEAR(button.center().x(), 500, 2);
}

// The scene passes user id 999 where the other states pass 42, and takes no further action: the
// dialog must come up by itself.
TEST_P(CreditQrScreenTest, AnotherAccountsRequestShowsOnlyTheMismatchDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"mismatch"_s);
  ASSERT_TRUE(shot.has(u"creditQrMismatchDialog"_s)) << shot.texts.join(u" | "_s).toStdString();
  // Only the dialog: no request behind it.
  EXPECT_FALSE(shot.texts.contains(u"Agree and Save"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_FALSE(shot.has(u"creditQrWaitingPicture"_s));
  const QRect dialog = shot.rect(u"creditQrMismatchDialog"_s);
  EXPECT_NEAR(dialog.center().x(), 500, 4);
  // The middle of the 640 high window is at y = 320.
  EXPECT_NEAR(dialog.center().y(), 320, 4);
  EXPECT_GT(dialog.width(), 200);
  // The card stands out of the dimmed page, and the dimmed page is darker than the card.
  const QRgb card = vn::test::dominantColor(shot.picture, dialog.adjusted(20, 20, -20, -20));
  // The corner stands for the page outside the card. A card centred at (500, 320) reaches into it
  // only if it is more than 700 wide and also more than 340 high.
  const QRgb dimmed = vn::test::dominantColor(shot.picture, QRect(0, 0, 150, 150));
  EXPECT_GT(qGray(card), qGray(dimmed) + 10);
  // Its title is drawn in the card's upper part, its button is filled blue.
  const QRect titleArea(dialog.left() + 16, dialog.top() + 10, dialog.width() - 32, 36);
  // Ink is measured against the card's own colour here, because ink() compares with the page
  // colour and would count the bare card as drawn.
  EXPECT_GT(countPixels(shot.picture, [card](QRgb p) { return !nearColor(p, card, 60); }, titleArea), 150);
  // The report has no rectangle for the dialog's button, so blue pixels are counted over the whole
  // card.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 120; }, dialog), 600);
}

// Each test above runs twice, once per look.
INSTANTIATE_TEST_SUITE_P(Looks, CreditQrScreenTest, ::testing::Values("light", "dark"));

}  // namespace
