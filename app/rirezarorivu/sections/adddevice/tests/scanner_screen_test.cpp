// The QR scanner under a virtual display, light and dark: the camera page, the foreign-code
// sheet, the unsupported alert and the help sheet.

#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

// Both colours are opaque 0xAARRGGBB values, and the pixel checks compare against them with a
// tolerance because smoothed edges blend into the ground.
constexpr QRgb kScanLine = 0xFFF53F3F;
constexpr QRgb kScanAccent = 0xFF3773F5;

// One look of the gallery: the suffix goes on the end of the scene name, and dark tells the checks
// which brightness to expect. "view" with "-dark" runs the scene "scan-view-dark".
struct ScanTheme {
  const char* suffix;
  bool dark;
};
const ScanTheme kScanThemes[] = {{"", false}, {"-dark", true}};

// Hands the scene name to the gallery program through its environment variable and passes ready on
// as the test of whether a picture is complete. The last argument carries the state too, so the
// light and dark runs get different names.
vn::test::SceneShot photographScanner(vn::test::VirtualDisplay& display, const QString& state,
                               const std::function<bool(const QImage&)>& ready) {
  return vn::test::photographScene(display, QString::fromUtf8(VN_ADD_DEVICE_GALLERY_PATH), "VN_ADD_DEVICE_GALLERY_STATE",
                                   u"scan-"_s + state, u"vn-add-device-gallery"_s, ready,
                                   u"ScannerScreenTest_"_s + state);
}

// Needs more than 400 pixels within 60 of the red, so a few stray reddish pixels of the camera
// picture do not count as the line.
bool hasScanLine(const QImage& picture) {
  return countPixels(picture, [](QRgb p) { return nearColor(p, kScanLine, 60); }) > 400;
}
bool hasAccent(const QImage& picture) {
  return countPixels(picture, [](QRgb p) { return nearColor(p, kScanAccent, 40); }) > 300;
}

class ScannerScreenTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so tests do not share a display, while
  // the two looks inside one test do.
  vn::test::VirtualDisplay display;
};

TEST_F(ScannerScreenTest, TheCameraPageShowsTheTitleThePictureTheRedLineTheHintAndTheTwoButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const ScanTheme& theme : kScanThemes) {
    SCOPED_TRACE(theme.suffix);
    const vn::test::SceneShot shot = photographScanner(display, u"view"_s + QString::fromLatin1(theme.suffix), hasScanLine);
    // A failed ASSERT leaves the whole test, so the dark look is not tried when the light one
    // reports nothing.
    ASSERT_TRUE(shot.report.contains(u"page"_s)) << "the scene did not report";
    EXPECT_EQ(shot.report.value(u"titleText"_s).toString(), u"Scan QR Code"_s);
    EXPECT_EQ(shot.report.value(u"hintText"_s).toString(), u"Place QR code in the frame to scan automatically"_s);
    const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
    EXPECT_EQ(page.size(), QSize(1000, 640)) << "the page fills the window";
    const QRect title = rectFromReport(shot.report.value(u"title"_s).toObject());
    // QRect::bottom() is top + height - 1, so a value below 56 keeps the title in rows 0 to 55,
    // right above the camera that starts at row 56.
    EXPECT_LT(title.bottom(), 56);
    // The title is light ink on a dark ground or the reverse, so the brightness test turns round
    // with the look. The gap between 110 and 150 leaves out mid greys.
    const auto titleInk = theme.dark ? std::function<bool(QRgb)>([](QRgb p) { return qGray(p) > 150; })
                                     : std::function<bool(QRgb)>([](QRgb p) { return qGray(p) < 110; });
    // The searched area spans x 400 to 599, which is centred on the 1000-pixel window, so a title
    // painted off centre gives too few pixels.
    EXPECT_GT(countPixels(shot.picture, titleInk, QRect(400, 10, 200, 36)), 60) << "the title";
    // The camera's picture below the bar: the desk's light card in the middle.
    const QRect camera = rectFromReport(shot.report.value(u"camera"_s).toObject());
    EXPECT_EQ(camera.top(), 56);
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, 0xFFD8D2C4, 30); }, camera), 20000);
    EXPECT_TRUE(hasScanLine(shot.picture)) << "the red scan line";
    const QRect hint = rectFromReport(shot.report.value(u"hint"_s).toObject());
    // The hint starts 100 below the middle of the 640-pixel page, at 420.
    EXPECT_EQ(hint.top(), 640 / 2 + 100);
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) > 235; }, hint), 60) << "white hint text";
    const QRect photo = rectFromReport(shot.report.value(u"photo"_s).toObject());
    const QRect help = rectFromReport(shot.report.value(u"help"_s).toObject());
    EXPECT_LT(photo.right(), 200);
    EXPECT_GT(help.left(), 800);
    EXPECT_GT(photo.top(), 520);
    EXPECT_EQ(photo.top(), help.top());
    // The glyphs lie on the camera picture rather than on a themed ground, so the same white
    // threshold holds in both looks.
    for (const QRect& button : {photo, help}) {
      EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) > 235; }, button), 40) << "a white glyph";
    }
  }
}

TEST_F(ScannerScreenTest, AForeignCodeShowsItsSheetWithTheTextAndThreeButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const ScanTheme& theme : kScanThemes) {
    SCOPED_TRACE(theme.suffix);
    const vn::test::SceneShot shot = photographScanner(display, u"foreign"_s + QString::fromLatin1(theme.suffix), hasAccent);
    ASSERT_TRUE(shot.report.contains(u"sheet"_s)) << "the scene did not report";
    const QRect sheet = rectFromReport(shot.report.value(u"sheet"_s).toObject());
    // The key may be there with an empty place when the sheet is not in view, so this is checked
    // apart from the key itself.
    ASSERT_FALSE(sheet.isEmpty()) << "no sheet";
    EXPECT_LE(sheet.width(), 400);
    EXPECT_LE(sheet.height(), 400);
    // The window's middle is 500. QRect::center() rounds to whole pixels, so a 400-wide sheet
    // starting at 300 gives 499, and the tolerance of 4 takes that in.
    EXPECT_NEAR(sheet.center().x(), 500, 4);
    EXPECT_EQ(shot.report.value(u"sheetText"_s).toString(), u"https://example.org/x"_s);
    // The open button in brand blue, inside the card.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kScanAccent, 40); }, sheet), 1500);
    // The colour that fills most of the sheet stands for its ground, and it must be lighter than
    // mid grey exactly when the look is light.
    const QRgb card = vn::test::dominantColor(shot.picture, sheet);
    EXPECT_EQ(qGray(card) > 128, !theme.dark) << "the card follows the theme";
  }
}

TEST_F(ScannerScreenTest, AnAdCodeShowsTheUnsupportedAlertAndTheHelpSheetShowsTheLabelPicture) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const ScanTheme& theme : kScanThemes) {
    SCOPED_TRACE(theme.suffix);
    const vn::test::SceneShot alert = photographScanner(display, u"unsupported"_s + QString::fromLatin1(theme.suffix), hasAccent);
    const QRect card = rectFromReport(alert.report.value(u"alert"_s).toObject());
    // A missing "alert" key reads as an empty object, so this one check covers both a scene
    // without a report and an alert out of view.
    ASSERT_FALSE(card.isEmpty()) << "no alert";
    // The kit's dialog widget carries its 14-pixel shadow on each side of the card.
    EXPECT_LE(card.width(), 448 + 28);
    // With the shadow on both sides the widget is 448 + 2 * 14 = 476 wide at most, and without it
    // 448.
    EXPECT_GE(card.width(), 448);
    EXPECT_NEAR(card.center().x(), 500, 4);
    EXPECT_GT(countPixels(alert.picture, [](QRgb p) { return nearColor(p, kScanAccent, 40); }, card), 1000) << "Confirm";

    // The help scene has its own, lower threshold of 200 pixels, because the corners of the label
    // picture cover less than a filled button.
    const vn::test::SceneShot help = photographScanner(display, u"help"_s + QString::fromLatin1(theme.suffix),
                                                [](const QImage& picture) {
      // The label picture's blue scan corners.
      return countPixels(picture, [](QRgb p) { return nearColor(p, kScanAccent, 40); }) > 200;
    });
    const QRect sheet = rectFromReport(help.report.value(u"helpSheet"_s).toObject());
    ASSERT_FALSE(sheet.isEmpty()) << "no help sheet";
    EXPECT_EQ(sheet.height(), 400);
    // The last row of a 640-pixel window is 639, so with a height of 400 the sheet starts at row
    // 240.
    EXPECT_EQ(sheet.bottom(), 639) << "a sheet at the bottom";
    const QRect picture = rectFromReport(help.report.value(u"helpPicture"_s).toObject());
    EXPECT_EQ(picture.size(), QSize(343, 173));
    EXPECT_TRUE(sheet.contains(picture));
    // The label picture: its dark code modules and blue corners on the sheet.
    EXPECT_GT(countPixels(help.picture, [](QRgb p) { return qGray(p) < 60; }, picture), 3000) << "the code";
    EXPECT_GT(countPixels(help.picture, [](QRgb p) { return nearColor(p, kScanAccent, 40); }, picture), 200);
  }
}

}  // namespace
