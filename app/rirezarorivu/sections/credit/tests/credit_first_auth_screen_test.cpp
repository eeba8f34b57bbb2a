// The first-authorisation dialog under a virtual display in light and dark, in the states a user
// sees: no phone, phone known, waiting for the phone, authorised, the methods card with the
// password fields and their messages, and the completion toast.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

// One photographed scene: its report, its picture and the texts pulled out of the report. The
// reported rectangles are used on the picture without scaling.
struct FirstAuthShot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  // A name that was not shown yields an empty object here, so ask has() first when the widget's
  // presence is itself in question.
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
  bool has(const QString& name) const { return report.contains(name); }
  // Compares whole texts, not parts: "Requesting" alone would not find "Requesting (59s)".
  bool shows(const QString& text) const { return texts.contains(text); }
  // Pixels of `area` that differ clearly from its own dominant colour.
  qsizetype ink(QRect area) const {
    // The background is measured from the area itself, so the same check works in the light and
    // the dark look without naming a colour.
    const QRgb background = vn::test::dominantColor(picture, area);
    return countPixels(picture, [background](QRgb p) { return !nearColor(p, background, 40); }, area);
  }
};

class CreditFirstAuthScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  FirstAuthShot photograph(const QString& state) {
    const QString scene = state + u'-' + QString::fromLatin1(GetParam());
    // Set before the scene is photographed, so that a program started from here inherits it.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    vn::test::SceneShot taken = vn::test::photographScene(
        display, QString::fromUtf8(VN_CREDIT_FIRST_AUTH_SCENE_PATH), "VN_CREDIT_FIRST_AUTH_SCENE_STATE", scene,
        u"vn-credit-first-auth-scene"_s,
        [](const QImage& picture) {
          // Tells when the window has really been drawn: a blank one is a single colour and counts
          // close to zero, while the dialog's texts, cards and code must bring more than 8000
          // differing pixels.
          const QRgb background = vn::test::dominantColor(picture);
          return countPixels(picture, [background](QRgb p) { return !nearColor(p, background, 40); }) > 8000;
        },
        u"CreditFirstAuthScreenTest_"_s + scene);
    FirstAuthShot shot{taken.report, taken.picture, {}};
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
    return shot;
  }
  bool dark() const { return QString::fromLatin1(GetParam()) == u"dark"_s; }
  std::string all(const FirstAuthShot& shot) const { return shot.texts.join(u" | "_s).toStdString(); }

  // Title, the 560-wide card, the methods card below it and the footer's two buttons, drawn.
  void expectFrame(const FirstAuthShot& shot) const {
    // An ASSERT inside a helper leaves only the helper, so the calling test carries on with its
    // own checks after a failure here.
    ASSERT_TRUE(shot.has(u"creditSelectFirstAuth"_s)) << all(shot);
    EXPECT_EQ(shot.rect(u"creditSelectFirstAuth"_s).width(), 600);
    EXPECT_TRUE(shot.shows(u"Allow remote access"_s)) << all(shot);
    EXPECT_GT(shot.ink(shot.rect(u"creditSetupTitle"_s)), 100) << "the title is not drawn";
    const QRect card = shot.rect(u"creditPasswordFreeCard"_s);
    EXPECT_EQ(card.size(), QSize(560, 224));
    const QRect methods = shot.rect(u"creditVerificationMethods"_s);
    EXPECT_EQ(methods.width(), 560);
    // QRect::bottom() is the last row inside the card, hence the + 1 before the gap of 8. A card
    // at top 100 with height 224 ends in row 323, so the methods card starts at 332.
    EXPECT_EQ(methods.top(), card.bottom() + 1 + 8);
    const QRect deny = shot.rect(u"credit-disallow-entry"_s);
    const QRect done = shot.rect(u"creditDoneButton"_s);
    EXPECT_GE(deny.width(), 130);
    EXPECT_GE(done.width(), 88);
    EXPECT_LT(deny.right(), done.left());
    EXPECT_GT(deny.top(), methods.bottom());
    // Low red together with high blue leaves out the white label, whose blue is high as well. A
    // third of the area is enough to tell a filled button from an outlined one.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 120; }, done),
              done.width() * done.height() / 3)
        << "Done is not the filled primary button";
    // The dialog's card is light in the light look and dark in the dark one.
    const int card_lightness = qGray(vn::test::dominantColor(shot.picture, card.adjusted(8, 40, -8, -8)));
    // The range between the two limits passes neither look, so a card with the wrong theme or a
    // washed-out one is caught.
    if (dark()) {
      EXPECT_LT(card_lightness, 90);
    } else {
      EXPECT_GT(card_lightness, 200);
    }
  }
  // The code picture is drawn: its black modules on the white card.
  void expectCode(const FirstAuthShot& shot) const {
    ASSERT_TRUE(shot.has(u"creditQrWidget"_s)) << all(shot);
    const QRect qr = shot.rect(u"creditQrWidget"_s);
    EXPECT_EQ(qr.size(), QSize(160, 164));
    // The widget covers 160 * 164 = 26240 pixels, so 2000 dark ones are more than a caption could
    // supply, while a missing picture falls short.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 60; }, qr), 2000) << "no code modules";
  }

  vn::test::VirtualDisplay display;
};

// The scene leaves the controller untouched here. The code is still offered, because scanning it
// is the third of the steps, but there is no phone to send a request to and so no request link.
TEST_P(CreditFirstAuthScreenTest, NoPhoneShowsTheThreeFirstDeviceSteps) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const FirstAuthShot shot = photograph(u"nophone"_s);
  expectFrame(shot);
  expectCode(shot);
  for (const QString& text : {u"Authorize phone first"_s, u"Install Vornic App"_s, u"Sign in to the linked account"_s,
                              u"Scan and approve as prompted"_s, u"Password-free access"_s, u"Disabled"_s,
                              u"Other methods"_s, u"2 enabled"_s, u"Deny access"_s, u"Done"_s, u"Zoom QR"_s}) {
    EXPECT_TRUE(shot.shows(text)) << text.toStdString() << " in " << all(shot);
  }
  EXPECT_FALSE(shot.has(u"creditApplyLink"_s));
  EXPECT_TRUE(shot.has(u"creditNotEnabledCapsule"_s));
  EXPECT_GT(shot.ink(shot.rect(u"creditFirstDeviceStep1"_s)), 60) << "the steps are not drawn";
}

TEST_P(CreditFirstAuthScreenTest, APhoneKnownOffersTheRequest) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const FirstAuthShot shot = photograph(u"phone"_s);
  expectFrame(shot);
  expectCode(shot);
  for (const QString& text : {u"Scan with phone"_s, u"Open Vornic App to scan and authorize"_s,
                              u"Or ask an authorized phone"_s, u"Request access"_s}) {
    EXPECT_TRUE(shot.shows(text)) << text.toStdString() << " in " << all(shot);
  }
  // The red limit keeps light backgrounds out of the count, since white is high in blue too.
  const QRect apply = shot.rect(u"creditApplyLink"_s);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 150; }, apply), 40)
      << "the request link is not blue";
}

TEST_P(CreditFirstAuthScreenTest, WaitingCoversTheCodeAndCountsDown) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const FirstAuthShot shot = photograph(u"waiting"_s);
  expectFrame(shot);
  ASSERT_TRUE(shot.has(u"creditQrOverlay"_s)) << all(shot);
  // The scene's clock was advanced by exactly one second, so the number is fixed and does not
  // depend on how fast the scene starts.
  EXPECT_TRUE(shot.shows(u"Requesting (59s)"_s)) << all(shot);
  // The second half accepts the words as part of a longer label, which shows() would miss because
  // it compares whole texts.
  EXPECT_TRUE(shot.shows(u"Please confirm"_s) || shot.texts.join(u" "_s).contains(u"Please confirm"_s)) << all(shot);
  // The overlay darkens the code: no clean white card left.
  const QRect overlay = shot.rect(u"creditQrOverlay"_s);
  EXPECT_LT(countPixels(shot.picture, [](QRgb p) { return qGray(p) > 240; }, overlay), overlay.width() * overlay.height() / 4);
}

TEST_P(CreditFirstAuthScreenTest, AuthorisedShowsThePictureTheDeviceAndTheDisableSwitch) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const FirstAuthShot shot = photograph(u"authorized"_s);
  expectFrame(shot);
  // The code gives way to the authorised picture, so its name must be gone from the report and not
  // just be covered.
  EXPECT_FALSE(shot.has(u"creditQrWidget"_s));
  EXPECT_TRUE(shot.shows(u"Password-free access enabled"_s)) << all(shot);
  EXPECT_TRUE(shot.shows(u"Approved by Demo Phone. Authorized devices verify remote access"_s)) << all(shot);
  ASSERT_TRUE(shot.has(u"credit-authorized-icon"_s));
  const QRect icon = shot.rect(u"credit-authorized-icon"_s);
  EXPECT_EQ(icon.size(), QSize(52, 52));
  // The icon has 52 * 52 = 2704 pixels; 200 blue ones show that the picture was painted, where the
  // size alone would also hold for an empty label.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 140; }, icon), 200)
      << "the authorised picture is not drawn";
  EXPECT_TRUE(shot.has(u"credit-disable-auth"_s));
  // The scene dismisses the toast in this state; if it were left, it would lie over the
  // photographed window.
  EXPECT_FALSE(shot.has(u"creditCompletionToast"_s));
}

TEST_P(CreditFirstAuthScreenTest, TheMethodsCardShowsThePasswordFieldsWithTheirMessages) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const FirstAuthShot shot = photograph(u"methods"_s);
  expectFrame(shot);
  for (const QString& text : {u"ID remote access"_s, u"Windows account and password"_s, u"Access Password"_s,
                              u"3 enabled"_s, u"Enter 6+ character password"_s, u"Passwords do not match"_s}) {
    EXPECT_TRUE(shot.shows(text)) << text.toStdString() << " in " << all(shot);
  }
  ASSERT_TRUE(shot.has(u"creditAccessPasswordFields"_s));
  // The lower edge is compared as well, because fields that outgrow the card would still be
  // reported as visible.
  const QRect fields = shot.rect(u"creditAccessPasswordFields"_s);
  EXPECT_GT(fields.height(), 90);
  EXPECT_LE(fields.bottom(), shot.rect(u"creditVerificationMethods"_s).bottom());
  // The messages are drawn in the danger colour.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120; }, fields),
            40);
}

TEST_P(CreditFirstAuthScreenTest, TheCompletionToastSitsAtTheTop) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const FirstAuthShot shot = photograph(u"toast"_s);
  // The frame is not checked in this state, as the toast is drawn over the same window.
  ASSERT_TRUE(shot.has(u"creditCompletionToast"_s)) << all(shot);
  EXPECT_TRUE(shot.shows(u"This device can remote this device password-free"_s)) << all(shot);
  const QRect toast = shot.rect(u"creditCompletionToast"_s);
  EXPECT_EQ(toast.top(), 56);
  EXPECT_EQ(toast.height(), 40);
  // Half of the 760 wide scene window. The tolerance takes up QRect::center() rounding down: a
  // toast 300 wide at x = 230 spans 230 to 529 and reports 379.
  EXPECT_NEAR(toast.center().x(), 380, 2);
  EXPECT_GT(shot.ink(toast), 150) << "the toast is not drawn";
}

// The parameter becomes the part of the scene name after the hyphen, so each test above
// photographs its state twice, for example "waiting-light" and "waiting-dark".
INSTANTIATE_TEST_SUITE_P(Looks, CreditFirstAuthScreenTest, ::testing::Values("light", "dark"));

}  // namespace
