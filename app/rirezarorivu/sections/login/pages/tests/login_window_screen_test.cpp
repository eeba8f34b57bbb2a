// The sign-in window under a virtual display at the widths its layout turns on, against the
// stand-in back end's account web site: the illustration, the web page, the contact link, the
// add-account title bar and the phone maker's panel with the switcher's menu.

#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include "account_web_settings.h"
#include "backend_standin_process.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

// Dark enough to be text or a drawn edge: white gives 255 and fails, black gives 0 and passes.
// Strong colours pass too (pure red comes out at 87), so the tests ask for a minimum count inside
// a chosen rectangle.
bool isLoginInk(QRgb pixel) { return qGray(pixel) < 160; }

// The display, the folder and the back end are started once and shared by the tests of this suite.
// The tests differ only in the scene state they hand to shoot(), and they judge the result from
// two sides: the geometry and texts the scene reports, and the pixels of its picture.
class LoginWindowScreenTest : public ::testing::Test {
 protected:
  // The order matters: the back end is given the folder's path, and the settings need the
  // authority the running back end answers on.
  static void SetUpTestSuite() {
    display = std::make_unique<vn::test::VirtualDisplay>();
    folder = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   folder->path(), QStringList{u"web=https"_s});
    settings = login_test::settingsPointingAt(folder->path(), standin->authority(u"web"_s));
  }
  // Runs in reverse of the set-up. QTemporaryDir deletes its directory when destroyed, so the back
  // end that was given that path goes first.
  static void TearDownTestSuite() {
    standin.reset();
    folder.reset();
    display.reset();
  }
  // The state selects the scene and its size, as in "1200x800" or "add:1200x800"; the name labels
  // the shot.
  vn::test::SceneShot shoot(const QString& state, const QString& name) {
    qputenv("VN_INSTALL_SETTINGS", settings.toUtf8());
    qputenv("VN_LOGIN_SCENE_CA", standin->caPem().toUtf8());
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    vn::test::SceneShot shot = vn::test::photographScene(
        *display, QString::fromUtf8(VN_LOGIN_WINDOW_SCENE_PATH), "VN_LOGIN_SCENE_STATE", state,
        u"vn-login-window-scene"_s, [](const QImage& picture) {
          // The page's own content (web form or panel) is drawn, not only the window's frame.
          const QRect content(picture.width() * 3 / 5, 60, picture.width() * 2 / 5, picture.height() - 160);
          // At 1200x800 the rectangle starts at (720, 60) and is 480 by 640. It therefore begins
          // below the 56-pixel title bar and ends at row 700, above the contact link, so neither
          // of them can pass for page content.
          return countPixels(picture, isLoginInk, content) > 300;
        }, name);
    qunsetenv("VN_INSTALL_SETTINGS");
    qunsetenv("VN_LOGIN_SCENE_CA");
    qunsetenv("VN_ASSETS_DIR");
    return shot;
  }
  static QStringList texts(const QJsonObject& report) {
    QStringList result;
    for (const QJsonValue& value : report.value(u"texts"_s).toArray()) result << value.toString();
    return result;
  }
  // The sign-in parameters are looked up behind the '#', not in the address's ordinary query. A
  // report with no url gives an empty string, so a check for a parameter then fails.
  static QString fragment(const QJsonObject& report) { return QUrl(report.value(u"url"_s).toString()).fragment(); }

  // Static because SetUpTestSuite has no fixture object to write to; each test gets a new fixture
  // but sees the same instances.
  static inline std::unique_ptr<vn::test::VirtualDisplay> display;
  static inline std::unique_ptr<QTemporaryDir> folder;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  static inline QString settings;
};

TEST_F(LoginWindowScreenTest, WideWindowShowsTheIllustrationThePageAndTheContactLink) {
  ASSERT_FALSE(display->display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"1200x800"_s, u"LoginWindowScreenTest_1200"_s);
  ASSERT_EQ(shot.picture.size(), QSize(1200, 800));
  // The illustration and the page split the width with no gap: 328 + 872 = 1200.
  EXPECT_EQ(rectFromReport(shot.report.value(u"illustration"_s).toObject()), QRect(0, 0, 328, 800));
  EXPECT_EQ(rectFromReport(shot.report.value(u"web"_s).toObject()), QRect(328, 0, 872, 800));
  EXPECT_TRUE(fragment(shot.report).contains(u"loginType=2"_s)) << shot.report.value(u"url"_s).toString().toStdString();
  EXPECT_TRUE(shot.report.value(u"title"_s).toObject().isEmpty()) << "no title bar when signing in";
  const QRect contact = rectFromReport(shot.report.value(u"contact"_s).toObject());
  EXPECT_TRUE(texts(shot.report).contains(u"Contact Us"_s));
  EXPECT_GT(contact.left(), 1000) << "bottom right";
  EXPECT_GT(contact.top(), 700);
  EXPECT_EQ(shot.report.value(u"contactPoints"_s).toInt(), 14);
  // The illustration is painted, the page is not blank.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 40; }, QRect(0, 0, 328, 800)), 2000);
  // The area stops at row 700 so that the ink of the contact link is not counted as the form's.
  EXPECT_GT(countPixels(shot.picture, isLoginInk, QRect(328, 0, 872, 700)), 200) << "the web page's form";
}

// Both limits are tested on either side: the illustration needs more than 920 pixels, the contact
// link more than 500.
TEST_F(LoginWindowScreenTest, NarrowWindowsDropTheIllustrationAndThenTheLink) {
  struct Case {
    int width;
    bool illustration;
    bool contact;
  };
  for (const Case& row : {Case{921, true, true}, Case{920, false, true}, Case{501, false, true},
                          Case{500, false, false}}) {
    const QString state = QString::number(row.width) + u"x800"_s;
    const vn::test::SceneShot shot = shoot(state, u"LoginWindowScreenTest_"_s + QString::number(row.width));
    ASSERT_EQ(shot.picture.width(), row.width) << row.width;
    const QRect web = rectFromReport(shot.report.value(u"web"_s).toObject());
    if (row.illustration) {
      // With the illustration present the page gets what is left, at 921 pixels 921 - 328 = 593.
      EXPECT_EQ(web, QRect(328, 0, row.width - 328, 800)) << row.width;
    } else {
      EXPECT_TRUE(shot.report.value(u"illustration"_s).toObject().isEmpty()) << row.width;
      EXPECT_EQ(web, QRect(0, 0, row.width, 800)) << row.width;
    }
    // A key missing from the report also reads as an empty object, so an element that was never
    // reported counts as not shown.
    EXPECT_EQ(!shot.report.value(u"contact"_s).toObject().isEmpty(), row.contact) << row.width;
  }
}

TEST_F(LoginWindowScreenTest, AddAccountShowsItsTitleBarOverAShorterPage) {
  const vn::test::SceneShot shot = shoot(u"add:1200x800"_s, u"LoginWindowScreenTest_add_account"_s);
  const QRect bar = rectFromReport(shot.report.value(u"title"_s).toObject());
  EXPECT_EQ(bar, QRect(0, 0, 1200, 56));
  EXPECT_TRUE(texts(shot.report).contains(u"Add Account"_s));
  // The bar takes its 56 rows from the page, 800 - 56 = 744, and the page keeps its left edge at
  // 328.
  EXPECT_EQ(rectFromReport(shot.report.value(u"web"_s).toObject()), QRect(328, 56, 872, 744));
  EXPECT_TRUE(fragment(shot.report).contains(u"isAddAccount=1"_s)) << shot.report.value(u"url"_s).toString().toStdString();
  EXPECT_GT(countPixels(shot.picture, isLoginInk, bar), 60) << "the title is inked";
}

TEST_F(LoginWindowScreenTest, ThePhoneMakersPanelShowsTheSwitcherAndItsMenu) {
  const vn::test::SceneShot shot = shoot(u"huawei:1200x800"_s, u"LoginWindowScreenTest_switcher"_s);
  EXPECT_TRUE(shot.report.value(u"web"_s).toObject().isEmpty()) << "the web page is off stage";
  const QStringList shown = texts(shot.report);
  for (const QString& text : {u"Username & password"_s, u"WeChat login"_s, u"More login options"_s, u"keep login"_s,
                              u"Mobile number"_s, u"Scan to login"_s}) {
    EXPECT_TRUE(shown.contains(text)) << text.toStdString();
  }
  const QRect menu = rectFromReport(shot.report.value(u"menu"_s).toObject());
  const QRect switcher = rectFromReport(shot.report.value(u"switcher"_s).toObject());
  // Must hold before the comparison: a null QRect has its bottom at -1, which would count as above
  // the chips although no menu was shown.
  ASSERT_FALSE(menu.isEmpty());
  EXPECT_LT(menu.bottom(), switcher.top()) << "the menu opens above the chips";
  EXPECT_GT(countPixels(shot.picture, isLoginInk, menu), 50);
}

TEST_F(LoginWindowScreenTest, AKindAskedForOnTheBusLoadsItsAddressInTheShownPage) {
  const vn::test::SceneShot shot = shoot(u"switch:1200x800"_s, u"LoginWindowScreenTest_switched"_s);
  const QString shown = shot.report.value(u"url"_s).toString();
  EXPECT_TRUE(fragment(shot.report).contains(u"loginType=1"_s)) << shown.toStdString();
  // Checked as well as the new kind, since an address with the new parameter merely added to the
  // old one would pass the first check.
  EXPECT_FALSE(fragment(shot.report).contains(u"loginType=2"_s)) << shown.toStdString();
  // The address is read in two places of the report, "url" and "pageUrl", and both have to carry
  // the new kind.
  EXPECT_TRUE(shot.report.value(u"pageUrl"_s).toString().contains(u"loginType=1"_s));
  EXPECT_TRUE(texts(shot.report).contains(u"Contact Us"_s)) << "still the web body";
}

}  // namespace
