// The app's own web pages under a virtual display, light and dark, on the stand-in's kit pages:
// each destination fills its area with the signed-in page, the records page its 760 by 680
// window, the blacklist dialog is 560 wide over a 400-high page, the grant page fills the device
// area, and the cloud guide's box is 400 by 456 or 400 by 212 with an inset of 40. The messenger
// dialog's page is 280 by 340, its sheet's 430 high across the window, the WeChat QR page 388
// high in its 300-wide dialog, the registration guide 600 by 360 and the first-install guide's
// card 600 by 525 over a barrier covering the window; each shows its page in the theme. The kit's
// token web view shows the hardware mall, registration and handset records pages of the back end
// under their headers, and the notice for a page the back end refuses.
#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include "../../../tests/bridge_settings.h"
#include "backend_standin_process.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

class WebPagesScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display = std::make_unique<vn::test::VirtualDisplay>();
    dir = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   dir->path(), QStringList{u"web=https"_s});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
    display.reset();
  }
  void SetUp() override {
    const QString web = standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, web}, {u"client_web/host"_s, web},
                                     {u"web_console/host"_s, web}, {u"web_pages/short_link_host"_s, web},
                                     {u"web_pages/product_site_host"_s, web}, {u"web_pages/product_api_host"_s, web}}));
    standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"demo"_s}, {u"password"_s, u"pw"_s},
                      {u"userid"_s, u"u-demo"_s}});
    const QString token =
        standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}}).value(u"access_token"_s).toString();
    ASSERT_FALSE(token.isEmpty());
    qputenv("VN_WEB_PAGES_SCENE_CA", standin->caPem().toUtf8());
    qputenv("VN_WEB_PAGES_SCENE_TOKEN", token.toUtf8());
  }
  void TearDown() override {
    qunsetenv("VN_WEB_PAGES_SCENE_CA");
    qunsetenv("VN_WEB_PAGES_SCENE_TOKEN");
    qunsetenv("VN_INSTALL_SETTINGS");
  }
  vn::test::SceneShot shoot(const QString& what, const QString& theme,
                            const std::function<bool(const QImage&)>& ready = [](const QImage&) { return true; }) {
    return vn::test::photographScene(
        *display, QString::fromUtf8(VN_WEB_PAGES_SCENE_PATH), "VN_WEB_PAGES_SCENE_STATE", what + u':' + theme,
        u"vn-web-pages-scene"_s, [&ready](const QImage& picture) { return !picture.isNull() && ready(picture); },
        u"web_pages_"_s + what + u'_' + theme);
  }
  // The kit page's heading and rows: dark ink on its white page inside `area`.
  static int pageInk(const QImage& picture, const QRect& area) {
    return int(countPixels(picture, [](QRgb p) { return qGray(p) < 90; }, area));
  }

  static inline std::unique_ptr<vn::test::VirtualDisplay> display;
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(WebPagesScreenTest, EachPageFillsItsPlaceWithTheSignedInPage) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* what;
    QSize window;
  };
  for (const Case& c : {Case{"toolkit", {900, 640}}, Case{"messages", {900, 640}}, Case{"activity", {900, 640}},
                        Case{"benefits", {900, 640}}, Case{"records", {760, 680}}, Case{"grant", {900, 640}}}) {
    for (const char* theme : {"light", "dark"}) {
      SCOPED_TRACE(std::string(c.what) + " " + theme);
      // A loaded machine can show the window before its web page has painted, and paint the
      // heading before the rest of the page: wait for both.
      const QRect expected(QPoint(0, 0), c.window);
      const vn::test::SceneShot shot =
          shoot(QString::fromLatin1(c.what), QString::fromLatin1(theme), [&expected](const QImage& p) {
            return pageInk(p, QRect(0, 0, p.width(), 160)) > 300 &&
                   nearColor(vn::test::dominantColor(p, expected), 0xFFFFFFFF, 8);
          });
      ASSERT_FALSE(shot.picture.isNull());
      const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
      EXPECT_EQ(page, QRect(QPoint(0, 0), c.window));
      // The stand-in's white page with its heading and sign-in line drawn.
      EXPECT_TRUE(nearColor(vn::test::dominantColor(shot.picture, page), 0xFFFFFFFF, 8));
      EXPECT_GT(pageInk(shot.picture, QRect(0, 0, page.width(), 160)), 300);
    }
  }
}

TEST_F(WebPagesScreenTest, TheBlacklistDialogAndBothGuideSizesShowTheirPages) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    const vn::test::SceneShot blacklist = shoot(u"blacklist"_s, QString::fromLatin1(theme));
    ASSERT_FALSE(blacklist.picture.isNull());
    const QRect dialog = rectFromReport(blacklist.report.value(u"dialog"_s).toObject());
    const QRect body = rectFromReport(blacklist.report.value(u"body"_s).toObject());
    // The alert's card is 560 wide inside its shadow.
    EXPECT_GE(dialog.width(), 560);
    EXPECT_LE(dialog.width(), 600);
    EXPECT_EQ(body.size(), QSize(560, 400));
    EXPECT_TRUE(nearColor(vn::test::dominantColor(blacklist.picture, body), 0xFFFFFFFF, 8));
    EXPECT_GT(pageInk(blacklist.picture, body), 300);
    // The title bar above the page holds the dialog's title.
    const QRect title(dialog.left(), dialog.top(), dialog.width(), body.top() - dialog.top());
    ASSERT_GT(title.height(), 20);
    const QRgb titleColor = vn::test::dominantColor(blacklist.picture, title);
    EXPECT_GT(countPixels(blacklist.picture, [titleColor](QRgb p) { return !nearColor(p, titleColor, 60); }, title), 80);
    for (int height : {456, 212}) {
      SCOPED_TRACE(height);
      const vn::test::SceneShot guide = shoot(u"guide"_s + QString::number(height), QString::fromLatin1(theme));
      ASSERT_FALSE(guide.picture.isNull());
      const QRect box = rectFromReport(guide.report.value(u"box"_s).toObject());
      const QRect frame = rectFromReport(guide.report.value(u"dialog"_s).toObject());
      EXPECT_EQ(box.size(), QSize(400, height));
      EXPECT_EQ(box.topLeft() - frame.topLeft(), QPoint(40, 40));
      EXPECT_TRUE(nearColor(vn::test::dominantColor(guide.picture, box), 0xFFFFFFFF, 8));
      EXPECT_GT(pageInk(guide.picture, box), 200);
    }
  }
}

TEST_F(WebPagesScreenTest, TheMessengerPagesAndBothGuidesShowTheirPagesInTheTheme) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  standin->command({{u"cmd"_s, u"guide.success"_s}, {u"afterMs"_s, 0}});
  struct Case {
    const char* what;
    const char* area;
    QSize size;  // empty: only the height is fixed, across the window
  };
  for (const Case& c : {Case{"wechat-dialog", "page", {280, 340}}, Case{"wechat-sheet", "page", {0, 430}},
                        Case{"wechat-auth", "page", {300, 368}}, Case{"register-guide", "dialog", {600, 360}},
                        Case{"install-guide", "card", {600, 525}}}) {
    for (const char* theme : {"light", "dark"}) {
      SCOPED_TRACE(std::string(c.what) + " " + theme);
      const vn::test::SceneShot shot = shoot(QString::fromLatin1(c.what), QString::fromLatin1(theme));
      ASSERT_FALSE(shot.picture.isNull());
      const QRect area = rectFromReport(shot.report.value(QString::fromLatin1(c.area)).toObject());
      if (c.size.width() > 0) {
        EXPECT_EQ(area.size(), c.size);
      } else {
        EXPECT_EQ(area.height(), c.size.height());
        EXPECT_GT(area.width(), 800);
      }
      const bool dark = std::string(theme) == "dark";
      // The stand-in's pages draw on #2a2a2b when asked for the dark theme, else on white.
      EXPECT_TRUE(nearColor(vn::test::dominantColor(shot.picture, area), dark ? 0xFF2A2A2B : 0xFFFFFFFF, 10))
          << std::hex << vn::test::dominantColor(shot.picture, area);
      const int ink = int(countPixels(
          shot.picture, [dark](QRgb p) { return dark ? qGray(p) > 170 : qGray(p) < 90; }, area));
      EXPECT_GT(ink, 150);
      if (std::string(c.what) == "install-guide") {
        // The barrier darkens the whole window around the card.
        const QRect guide = rectFromReport(shot.report.value(u"guide"_s).toObject());
        EXPECT_EQ(guide.size(), QSize(900, 640));
        EXPECT_TRUE(guide.contains(area));
      }
    }
  }
}

TEST_F(WebPagesScreenTest, TheKitWebViewsPagesShowTheBackEndsPagesAndARefusedPageTheNotice) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const QString web = standin->authority(u"web"_s);
  ASSERT_TRUE(writeBridgeSettings(dir->filePath(u"install-settings.ini"_s),
                                  {{u"web_pages/bridge_hosts"_s, web}, {u"client_web/host"_s, web},
                                   {u"web_console/host"_s, web}, {u"account_web/host"_s, web},
                                   {u"account_web/landing"_s, u"https://"_s + web + u"/landing"_s},
                                   {u"account_centre/hardware_mall_link"_s, u"https://"_s + web + u"/account-centre/hardware-mall"_s}}));
  struct Case {
    const char* what;
    const char* path;
  };
  for (const Case& c : {Case{"hardware-mall", "/account-centre/hardware-mall"}, Case{"register", "/register"},
                        Case{"records-h5", "/subs/vncc-mobile-web/record.html"}}) {
    SCOPED_TRACE(c.what);
    const vn::test::SceneShot shot = shoot(QString::fromLatin1(c.what), u"light"_s, [](const QImage& p) {
      return pageInk(p, QRect(0, 80, p.width(), 200)) > 150;
    });
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_EQ(QUrl(shot.report.value(u"address"_s).toString()).path(), QString::fromLatin1(c.path));
    const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
    // Under the page's header, across the window, the back end's white page with its heading.
    EXPECT_EQ(page.width(), 900);
    EXPECT_GT(page.top(), 20);
    EXPECT_EQ(page.bottom(), 639);
    EXPECT_TRUE(nearColor(vn::test::dominantColor(shot.picture, page), 0xFFFFFFFF, 8));
    EXPECT_GT(pageInk(shot.picture, QRect(page.left(), page.top(), page.width(), 120)), 150);
  }
  const vn::test::SceneShot refused = shoot(u"kit-refused"_s, u"light"_s);
  ASSERT_FALSE(refused.picture.isNull());
  EXPECT_TRUE(refused.report.value(u"failed"_s).toBool());
  // The notice's line in the middle of the view, and nothing else drawn.
  const QRect page = rectFromReport(refused.report.value(u"page"_s).toObject());
  const QRect middle(page.left(), page.center().y() - 20, page.width(), 40);
  EXPECT_GT(pageInk(refused.picture, middle), 80);
  EXPECT_LT(pageInk(refused.picture, QRect(page.left(), page.top(), page.width(), page.height() / 3)), 5);
}

}  // namespace
