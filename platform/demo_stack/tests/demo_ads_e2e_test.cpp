// The ads on the app on the demo stack under a virtual display, signed in to the demo account: the
// main window asks the stand-in back end for the home position's campaigns with the account's
// user id, loads the picture the chosen ad names and shows it in the home page's ad slot; the
// showing is counted and its exposure handed to the usage-stats module.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoAdsE2eTest : public vn::test::DemoAppTest {
 protected:
  // The colour the stand-in gives the home position's picture.
  static constexpr QRgb kHomePictureColour = 0xFF8D3B9E;
};

TEST_F(DemoAdsE2eTest, TheHomePageShowsTheDemoUsersHomeAdFromTheBackEnd) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return backendLogged(R"("position":"VN_UIKIT_HOME","query":"displayed=1&userid=300001")"); }, 60000))
      << "the home position's campaigns were not asked for with the user id";
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged(R"("file":"VN_UIKIT_HOME-190x88.png")"); }, 30000))
      << "the chosen ad's picture was not loaded";

  // The picture shows on the main window: the stand-in draws the home key in white on its colour.
  QImage picture;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        picture = mainWindow().second;
        return !picture.isNull() &&
               vn::test::countPixels(picture, [](QRgb p) { return vn::test::nearColor(p, kHomePictureColour, 6); }) > 2000;
      },
      30000))
      << "no home ad on the main window";
  vn::test::saveScreen(picture, u"DemoAdsE2eTest_home"_s);
}

}  // namespace
