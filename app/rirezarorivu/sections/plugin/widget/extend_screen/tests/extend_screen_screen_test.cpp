// The extended-screen screens photographed under a virtual display, light and dark: the phone
// panel with its QR code and with the placeholder before the first code, the panel of a PC that
// cannot serve, the start overlay on a host, the host panel's serving card, the QR dimmed while
// the last session ends, the stop confirmation and the phone panel's card. The checks catch a
// blank, cut or wrong screen.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

bool isBlack(QRgb p) { return qGray(p) < 40; }
bool isRed(QRgb p) { return qRed(p) > 190 && qGreen(p) < 120 && qBlue(p) < 130; }

class ExtendScreenScreenTest : public vn::test::ThemedSceneTest {
 protected:
  ExtendScreenScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_EXTEND_SCREEN_SCENE), "VN_EXTEND_SCREEN_STATE", u"vn-extend-screen-scene"_s,
                         u"ExtendScreenScreenTest_"_s}) {}
  static QRect area(const vn::test::SceneShot& shot, const char* key) {
    return rectFromReport(shot.report.value(QString::fromLatin1(key)).toObject());
  }
  static bool whole(const vn::test::SceneShot& shot, const QRect& box) {
    return box.isValid() && shot.picture.rect().contains(box);
  }
  static QString texts(const vn::test::SceneShot& shot) { return shot.report.value(u"texts"_s).toString(); }
};

TEST_P(ExtendScreenScreenTest, ThePhonePanelShowsItsQrCodeOrThePlaceholder) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"qr"_s);
  ASSERT_TRUE(whole(shot, area(shot, "title")));
  EXPECT_GT(ink(shot, "title"), 150) << "the two title lines";
  EXPECT_TRUE(texts(shot).contains(u"Use phone/tablet as this PC's"_s));
  EXPECT_TRUE(texts(shot).contains(u"extra screen for efficiency."_s));
  EXPECT_TRUE(texts(shot).contains(u"Open 'Scan', and scan this QR code"_s));
  const QRect qr = area(shot, "qrImage");
  ASSERT_TRUE(whole(shot, qr)) << "the QR image shows";
  EXPECT_GT(countPixels(shot.picture, isBlack, qr), qr.width() * qr.height() / 5) << "black modules";
  EXPECT_FALSE(area(shot, "busy").isValid());
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) > 235; }, qr), qr.width() * qr.height() / 5)
      << "white modules at full strength";
  const QRect steps = area(shot, "steps");
  ASSERT_TRUE(whole(shot, steps));
  EXPECT_GE(steps.top(), area(shot, "qr").bottom()) << "the steps lie below the code, not over it";

  const auto noqr = shoot(u"noqr"_s);
  ASSERT_TRUE(whole(noqr, area(noqr, "qrPlaceholder"))) << "the placeholder stands in";
  EXPECT_FALSE(area(noqr, "qrImage").isValid());
  const QRect frame = area(noqr, "qr");
  EXPECT_LT(countPixels(noqr.picture, isBlack, frame), frame.width() * frame.height() / 20) << "no code drawn";
}

TEST_P(ExtendScreenScreenTest, APcThatCannotServeShowsTheFeatureAndTheWarning) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"unsupported"_s);
  ASSERT_TRUE(whole(shot, area(shot, "unsupported")));
  ASSERT_TRUE(whole(shot, area(shot, "warning")));
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 160 && qBlue(p) < 80; },
                        area(shot, "warning")),
            30)
      << "the orange warning";
  EXPECT_TRUE(texts(shot).contains(u"Requires Win10+ or macOS13+"_s));
  EXPECT_TRUE(texts(shot).contains(u"Use phone/tablet as this PC's"_s));
}

TEST_P(ExtendScreenScreenTest, AStartingHostLiesUnderTheOverlay) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"starting"_s);
  const QRect overlay = area(shot, "overlay");
  ASSERT_TRUE(whole(shot, overlay));
  EXPECT_EQ(overlay, area(shot, "tile")) << "the overlay covers the whole host view";
  EXPECT_EQ(shot.report.value(u"overlayText"_s).toString(), u"Starting extended display..."_s);
  // The bubble in the middle is lighter (light look) or differs from the dimmed tile.
  const QRgb middle = shot.picture.pixel(overlay.center());
  const QRgb corner = shot.picture.pixel(overlay.topLeft() + QPoint(30, 60));
  EXPECT_GT(std::abs(qGray(middle) - qGray(corner)), 20) << "the loading bubble";
}

TEST_P(ExtendScreenScreenTest, TheServingCardAndItsStopConfirmation) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"serving"_s);
  ASSERT_TRUE(whole(shot, area(shot, "serving")));
  EXPECT_TRUE(texts(shot).contains(u"Working as extended display..."_s));
  EXPECT_TRUE(texts(shot).contains(u"Display Settings"_s));
  const QRect end = area(shot, "end");
  ASSERT_TRUE(whole(shot, end));
  EXPECT_GT(countPixels(shot.picture, isRed, end), 400) << "the red End button";

  const auto confirm = shoot(u"confirm"_s);
  const QRect dialog = area(confirm, "dialog");
  ASSERT_TRUE(whole(confirm, dialog)) << "the confirmation shows whole";
  EXPECT_GT(ink(confirm, "dialog"), 200) << "its title, question and buttons";
}

TEST_P(ExtendScreenScreenTest, ThePhonePanelDimsItsCodeWhileEndingAndShowsTheCardWhileServing) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto ending = shoot(u"ending"_s);
  const QRect busy = area(ending, "busy");
  ASSERT_TRUE(whole(ending, busy));
  EXPECT_EQ(ending.report.value(u"busyText"_s).toString(), u"Ending previous session, wait"_s);
  const QRect qr = area(ending, "qrImage");
  ASSERT_TRUE(whole(ending, qr));
  // Dimmed to half over the grey backdrop: no white module is left, but the code still shows.
  EXPECT_LT(countPixels(ending.picture, [](QRgb p) { return qGray(p) > 235; }, qr), qr.width() * qr.height() / 50)
      << "the code is dimmed";
  EXPECT_GT(countPixels(ending.picture, [](QRgb p) { return qGray(p) > 120 && qGray(p) < 200; }, qr),
            qr.width() * qr.height() / 5)
      << "the light modules show through grey";
  EXPECT_GT(countPixels(ending.picture, [](QRgb p) { return qGray(p) > 235; }, busy), 40) << "the light text on it";

  const auto phone = shoot(u"phone"_s);
  ASSERT_TRUE(whole(phone, area(phone, "card")));
  EXPECT_FALSE(area(phone, "qr").isValid()) << "the card takes the QR code's place";
  EXPECT_TRUE(texts(phone).contains(u"Working as extended display..."_s));
  EXPECT_TRUE(texts(phone).contains(u"Display Settings"_s));
  EXPECT_GT(countPixels(phone.picture, isRed, area(phone, "end")), 400) << "the red End button";
}

INSTANTIATE_TEST_SUITE_P(Looks, ExtendScreenScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
