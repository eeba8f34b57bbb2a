// The web-view host's covers and certificate prompt under a virtual display, light and dark: the
// theme cover with its spinner, the loading cover over a page, the prompt's card and buttons.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include "backend_standin_process.h"
#include "../bridge_settings.h"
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
        *display, QString::fromUtf8(VN_WEBVIEW_SCENE_PATH), "VN_WEBVIEW_SCENE_STATE", state, u"vn-webview-host-scene"_s,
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

// A page's own dialogs: "alert" under the app's name with one button, the sign-in reminder's
// permission dialog with "Cancel" and "Go to Settings".
TEST_F(WebviewHostScreenTest, ThePageDialogsShowTheirCards) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  QTemporaryDir runtime;
  qputenv("VN_RUNTIME_DIR", runtime.path().toUtf8());
  for (const char* what : {"alert", "reminder"}) {
    for (const char* theme : {"light", "dark"}) {
      SCOPED_TRACE(std::string(what) + ":" + theme);
      const QString name = QString::fromLatin1(what) == u"alert"_s ? u"webview_page_alert_"_s : u"webview_sign_in_permission_"_s;
      const vn::test::SceneShot shot = shoot(QString::fromLatin1(what) + u":"_s + QString::fromLatin1(theme),
                                             name + QString::fromLatin1(theme));
      ASSERT_FALSE(shot.picture.isNull());
      const QRect footer = rectFromReport(shot.report.value(u"footer"_s).toObject());
      ASSERT_TRUE(QRect(0, 0, 800, 560).contains(footer)) << footer.x() << "," << footer.y();
      EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kSpinner, 60); }, footer), 200);
      const QRect body(footer.x(), footer.y() - 100, footer.width(), 100);
      const QRgb card = vn::test::dominantColor(shot.picture, body);
      EXPECT_GT(countPixels(shot.picture, [card](QRgb p) { return !nearColor(p, card, 60); }, body), 150);
      // The reminder's dialog has a second, outlined button; the alert one button only.
      const int blueButtons = countPixels(shot.picture, [](QRgb p) { return nearColor(p, kSpinner, 60); }, footer);
      if (QString::fromLatin1(what) == u"reminder"_s) {
        EXPECT_GT(footer.width(), 200);
      }
      EXPECT_GT(blueButtons, 0);
    }
  }
  qunsetenv("VN_RUNTIME_DIR");
}

// The in-app web page on a stand-in page: the header under the page's title, the page below it.
TEST_F(WebviewHostScreenTest, TheInAppWebPageShowsThePagesTitleInItsHeader) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  QTemporaryDir dir;
  vn::backend::BackendStandinProcess standin(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(), {u"web=https"_s});
  ASSERT_TRUE(writeBridgeSettings(dir.filePath(u"install-settings.ini"_s),
                                  {{u"web_pages/bridge_hosts"_s, standin.authority(u"web"_s)},
                                   {u"client_web/host"_s, standin.authority(u"web"_s)}}));
  qputenv("VN_WEBVIEW_SCENE_CA", standin.caPem().toUtf8());
  qputenv("VN_WEBVIEW_SCENE_URL", (u"https://"_s + standin.authority(u"web"_s) + u"/webtest/Orders.html"_s).toUtf8());
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    const vn::test::SceneShot shot =
        vn::test::photographScene(*display, QString::fromUtf8(VN_WEBVIEW_SCENE_PATH), "VN_WEBVIEW_SCENE_STATE",
                                  u"page:"_s + QString::fromLatin1(theme), u"vn-webview-host-scene"_s,
                                  [](const QImage& picture) {
                                    // Once the covers are gone the stand-in's white page shows; the
                                    // page's title reaches the header after its first paint.
                                    if (!nearColor(vn::test::dominantColor(picture, QRect(0, 100, 800, 400)), 0xFFFFFFFF, 8)) {
                                      return false;
                                    }
                                    const QRgb headerColor = vn::test::dominantColor(picture, QRect(0, 0, 800, 56));
                                    return countPixels(picture, [headerColor](QRgb p) { return !nearColor(p, headerColor, 60); },
                                                       QRect(300, 0, 200, 56)) > 40;
                                  },
                                  u"webview_app_web_page_"_s + QString::fromLatin1(theme));
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Orders"_s);
    const QRect header = rectFromReport(shot.report.value(u"header"_s).toObject());
    const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
    EXPECT_EQ(header.top(), 0);
    EXPECT_EQ(header.height(), 56);
    EXPECT_EQ(page.top(), header.bottom() + 1) << page.y() << "+" << page.height();
    // The title is drawn in the header; the stand-in's white page fills the rest.
    const QRgb headerColor = vn::test::dominantColor(shot.picture, header);
    EXPECT_GT(countPixels(shot.picture, [headerColor](QRgb p) { return !nearColor(p, headerColor, 60); },
                          QRect(header.center().x() - 100, header.top(), 200, header.height())),
              40);
    EXPECT_TRUE(nearColor(vn::test::dominantColor(shot.picture, QRect(0, header.bottom() + 1, 800, 400)), 0xFFFFFFFF, 8));
  }
  qunsetenv("VN_WEBVIEW_SCENE_URL");
  qunsetenv("VN_WEBVIEW_SCENE_CA");
  qunsetenv("VN_INSTALL_SETTINGS");
}

}  // namespace
