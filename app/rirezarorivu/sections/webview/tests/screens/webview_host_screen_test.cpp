// The web-view host's covers and certificate prompt under a virtual display, light and dark: the
// theme cover with its spinner, the loading cover over a page, the prompt's card and buttons.
#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

constexpr QRgb kSpinner = 0xFF3773F5;

class WebviewHostScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = std::make_unique<vn::test::VirtualDisplay>(); }
  static void TearDownTestSuite() { display.reset(); }

  vn::test::SceneShot shoot(const QString& state, const QString& name) {
    return vn::test::photographScene(
        *display, QStringLiteral(VN_WEBVIEW_SCENE_PATH), "VN_WEBVIEW_SCENE_STATE", state, u"vn-webview-host-scene"_s,
        [](const QImage& picture) { return countPixels(picture, [](QRgb p) { return nearColor(p, kSpinner, 60); }) > 20; },
        name);
  }

  static inline std::unique_ptr<vn::test::VirtualDisplay> display;
};

TEST_F(WebviewHostScreenTest, TheCoversShowTheSpinnerInTheMiddleOfThePagesBackground) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* state;
    const char* screen;
    const char* area;
    QRgb background;
  };
  for (const Case& c : {Case{"cover:light", "webview_theme_cover_light", "panel", 0xFFFFFFFF},
                        Case{"cover:dark", "webview_theme_cover_dark", "panel", 0xFF17171A},
                        Case{"loading:light", "webview_loading_cover_light", "cover", 0},
                        Case{"loading:dark", "webview_loading_cover_dark", "cover", 0}}) {
    SCOPED_TRACE(c.state);
    const vn::test::SceneShot shot = shoot(QString::fromLatin1(c.state), QString::fromLatin1(c.screen));
    ASSERT_FALSE(shot.picture.isNull());
    const QRect area = rectFromReport(shot.report.value(QString::fromLatin1(c.area)).toObject());
    const QRect spinner = rectFromReport(shot.report.value(u"spinner"_s).toObject());
    // The cover fills the window; the spinner is 36 by 36 in its middle.
    EXPECT_EQ(area, QRect(0, 0, 800, 560));
    EXPECT_EQ(spinner.size(), QSize(36, 36));
    EXPECT_LE((spinner.center() - area.center()).manhattanLength(), 2);
    const QRgb corner = vn::test::dominantColor(shot.picture, QRect(0, 0, 200, 120));
    if (c.background != 0) {
      EXPECT_TRUE(nearColor(corner, c.background, 8)) << std::hex << corner;
    }
    // Nothing of the page under the cover shows (the loading scene's page is red).
    EXPECT_EQ(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; }), 0);
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kSpinner, 60); }, spinner.adjusted(-2, -2, 2, 2)), 20);
    EXPECT_EQ(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kSpinner, 60); }, QRect(0, 0, 800, 200)), 0);
  }
}

TEST_F(WebviewHostScreenTest, TheCertificatePromptShowsItsCardWithTwoButtons) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    const vn::test::SceneShot shot =
        shoot(u"cert:"_s + QString::fromLatin1(theme), u"webview_certificate_prompt_"_s + QString::fromLatin1(theme));
    ASSERT_FALSE(shot.picture.isNull());
    const QRect footer = rectFromReport(shot.report.value(u"footer"_s).toObject());
    ASSERT_TRUE(QRect(0, 0, 800, 560).contains(footer)) << footer.x() << "," << footer.y();
    // The ignore button in the brand blue, in the footer.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kSpinner, 60); }, footer), 200);
    // Text above the footer: the title and the explanation are drawn.
    const QRect body(footer.x(), footer.y() - 120, footer.width(), 120);
    const QRgb card = vn::test::dominantColor(shot.picture, body);
    EXPECT_GT(countPixels(shot.picture, [card](QRgb p) { return !nearColor(p, card, 60); }, body), 300);
  }
}

}  // namespace
