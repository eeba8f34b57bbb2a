// "/loginRoute" opened through the main window's route table under a virtual display, against the
// stand-in back end's account web site: the route shows the sign-in window with its real web page,
// laid out as the sign-in window is.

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

bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

TEST(LoginRouteScreenTest, TheRouteShowsTheSignInWindowWithItsWebPage) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QTemporaryDir folder;
  vn::backend::BackendStandinProcess standin(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), folder.path(),
                                             QStringList{u"web=https"_s});
  const QString settings = login_test::settingsPointingAt(folder.path(), standin.authority(u"web"_s));
  qputenv("VN_INSTALL_SETTINGS", settings.toUtf8());
  qputenv("VN_LOGIN_SCENE_CA", standin.caPem().toUtf8());
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_LOGIN_ROUTE_SCENE_PATH), "VN_LOGIN_SCENE_STATE", u"1200x800"_s,
      u"vn-login-route-scene"_s,
      [](const QImage& picture) {
        const QRect content(picture.width() * 3 / 5, 60, picture.width() * 2 / 5, picture.height() - 160);
        return countPixels(picture, isInk, content) > 300;
      },
      u"LoginRouteScreenTest_1200"_s);
  qunsetenv("VN_INSTALL_SETTINGS");
  qunsetenv("VN_LOGIN_SCENE_CA");
  qunsetenv("VN_ASSETS_DIR");

  ASSERT_FALSE(shot.report.isEmpty()) << "the scene did not report";
  EXPECT_TRUE(shot.report.value(u"current"_s).toBool()) << "the route is the router's current page";
  EXPECT_EQ(shot.report.value(u"widgets"_s).toInt(), 1);
  ASSERT_EQ(shot.picture.size(), QSize(1200, 800));
  EXPECT_EQ(rectFromReport(shot.report.value(u"window"_s).toObject()), QRect(0, 0, 1200, 800));
  EXPECT_EQ(rectFromReport(shot.report.value(u"illustration"_s).toObject()), QRect(0, 0, 328, 800));
  EXPECT_EQ(rectFromReport(shot.report.value(u"web"_s).toObject()), QRect(328, 0, 872, 800));
  const QUrl url(shot.report.value(u"url"_s).toString());
  EXPECT_TRUE(url.fragment().contains(u"loginType=2"_s)) << url.toString().toStdString();
  EXPECT_FALSE(url.fragment().contains(u"isAddAccount"_s)) << "sign-in mode";
  EXPECT_TRUE(shot.report.value(u"title"_s).toObject().isEmpty()) << "no title bar when signing in";
  QStringList texts;
  for (const QJsonValue& value : shot.report.value(u"texts"_s).toArray()) texts << value.toString();
  EXPECT_TRUE(texts.contains(u"Contact Us"_s));
  EXPECT_EQ(shot.report.value(u"contactPoints"_s).toInt(), 14);
  const QRect contact = rectFromReport(shot.report.value(u"contact"_s).toObject());
  EXPECT_GT(contact.left(), 1000);
  EXPECT_GT(contact.top(), 700);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 40; }, QRect(0, 0, 328, 800)), 2000)
      << "the illustration is painted";
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(328, 0, 872, 700)), 200) << "the web page's form";
}

}  // namespace
