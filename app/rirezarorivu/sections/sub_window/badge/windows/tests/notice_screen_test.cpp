// The authorisation request in each of its states, the news notice single and as a list, the
// sensitive-process alert in both modes and both cloud-disk notices under a virtual display,
// light and dark.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "badge_screen_test_helpers.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

using badge_screen::inkOn;
using badge_screen::isBlue;
using badge_screen::isRed;

class NoticeScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::SceneShot shoot(const QString& kind, const std::function<bool(const QImage&)>& ready) {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    const QString state = kind + u"-"_s + QString::fromLatin1(GetParam());
    return vn::test::photographScene(display, QString::fromUtf8(VN_NOTICE_SCENE_PATH), "VN_NOTICE_SCENE_STATE", state,
                                     u"vn-notice-scene"_s, ready, u"NoticeScreenTest_"_s + state);
  }
  // Enough ink of any colour in `area` over the picture's background (its bottom-right pixel).
  static int ink(const QImage& picture, const QRect& area) {
    return countPixels(picture, inkOn(picture.pixel(picture.width() - 2, picture.height() - 2)), area);
  }
  static bool blueReady(const QImage& p) { return countPixels(p, isBlue) > 300; }
  vn::test::VirtualDisplay display;
};

TEST_P(NoticeScreenTest, EveryAuthorisationStateDrawsItsTextsAtItsSize) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  struct Case {
    int state;
    int height;
    QString first;
    QString right;
  };
  const Case cases[] = {
      {0, 376, u"Got password-free authorization"_s, u"Got it"_s},
      {1, 330, QString(), u"Accept"_s},
      {2, 250, u"You authorized"_s, u"OK"_s},
      {3, 186, u"You authorized this time"_s, u"OK"_s},
      {4, 186, u"Controller PC-1 authorized this time"_s, u"OK"_s},
      {5, 152, u"Timeout, auto rejected"_s, u"OK"_s},
      {6, 152, u"You refused"_s, u"OK"_s},
      {7, 208, u"You refusedPC-1(office)"_s, u"Off"_s},
  };
  for (const Case& c : cases) {
    const vn::test::SceneShot shot = shoot(u"credit"_s + QString::number(c.state), blueReady);
    ASSERT_EQ(shot.picture.size(), QSize(400, c.height)) << c.state;
    EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Password-free Authorization"_s);
    EXPECT_EQ(shot.report.value(u"right"_s).toString(), c.right) << c.state;
    const QJsonArray texts = shot.report.value(u"texts"_s).toArray();
    if (!c.first.isEmpty()) {
      EXPECT_EQ(texts.first().toString(), c.first) << c.state;
    }
    EXPECT_GT(ink(shot.picture, QRect(20, 8, 300, 32)), 100) << "no title bar in state " << c.state;
    EXPECT_GT(ink(shot.picture, QRect(20, 56, 360, 22)), 60) << "no body in state " << c.state;
    // The right button sits filled at the bottom right, inside the window.
    EXPECT_GT(countPixels(shot.picture, isBlue, QRect(250, c.height - 64, 150, 64)), 300)
        << "no right button in state " << c.state;
  }
  const vn::test::SceneShot applying = shoot(u"credit1"_s, blueReady);
  EXPECT_TRUE(applying.report.value(u"refuse"_s).toString().startsWith(u"Refuse（"_s));
  EXPECT_TRUE(applying.report.value(u"texts"_s).toArray().contains(u"All controlled devices"_s));
  // The chosen card's accent border and the other card.
  EXPECT_GT(countPixels(applying.picture, isBlue, QRect(20, 80, 360, 110)), 200) << "no chosen card";
}

TEST_P(NoticeScreenTest, NewsShowsOneMessageThenTheListOfKinds) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot single = shoot(u"newsSingle"_s, [](const QImage& p) { return countPixels(p, isBlue) > 40; });
  EXPECT_EQ(single.picture.width(), 340);
  EXPECT_GT(single.picture.height(), 120);
  EXPECT_EQ(single.report.value(u"title"_s).toString(), u"Scheduled maintenance"_s);
  EXPECT_EQ(single.report.value(u"link"_s).toString(), u"View details"_s);
  EXPECT_GT(ink(single.picture, QRect(16, 44, 300, 40)), 150) << "no message text";
  EXPECT_GT(countPixels(single.picture, isBlue, QRect(16, single.picture.height() - 46, 200, 45)), 30) << "no link";
  const vn::test::SceneShot list = shoot(u"newsList"_s, [](const QImage& p) { return countPixels(p, isRed) > 200; });
  EXPECT_EQ(list.picture.width(), 340);
  EXPECT_EQ(list.report.value(u"title"_s).toString(), u"Tarvel Remote Control"_s);
  EXPECT_EQ(list.report.value(u"cards"_s).toArray(), (QJsonArray{u"Security notices 3"_s, u"Team changes 1"_s}));
  EXPECT_GT(countPixels(list.picture, isRed, QRect(280, 40, 60, 120)), 300) << "no count badges";
}

TEST_P(NoticeScreenTest, TheSensitiveAlertAsksOrInforms) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot asking = shoot(u"sensitiveAsking"_s, [](const QImage& p) { return countPixels(p, isRed) > 400; });
  ASSERT_EQ(asking.picture.width(), 400);
  EXPECT_GE(asking.picture.height(), 178);
  EXPECT_EQ(asking.report.value(u"text"_s).toString(),
            u"A sensitive process is running on this device anydesk.exe,teamviewer.exe"_s);
  EXPECT_TRUE(asking.report.value(u"continue"_s).toString().startsWith(u"Continue("_s));
  EXPECT_TRUE(asking.report.value(u"interrupt"_s).toBool());
  // The red interrupt button at the bottom right.
  EXPECT_GT(countPixels(asking.picture, isRed, QRect(250, asking.picture.height() - 56, 150, 44)), 400);
  const vn::test::SceneShot informing =
      shoot(u"sensitiveInforming"_s, [](const QImage& p) { return countPixels(p, isRed) > 60; });
  EXPECT_EQ(informing.report.value(u"continue"_s).toString(), u"OK"_s);
  EXPECT_FALSE(informing.report.value(u"interrupt"_s).toBool());
  EXPECT_EQ(informing.report.value(u"warning"_s).toString(), u"The remote connection has been interrupted!"_s);
  EXPECT_LT(countPixels(informing.picture, isRed, QRect(250, informing.picture.height() - 56, 150, 44)), 100)
      << "no interrupt button when the control has ended";
}

TEST_P(NoticeScreenTest, BothCloudDiskNotices) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot install = shoot(u"cloudInstall"_s, blueReady);
  ASSERT_EQ(install.picture.width(), 400);
  EXPECT_GE(install.picture.height(), 170);
  EXPECT_EQ(install.report.value(u"title"_s).toString(), u"Tarvel cloud Storage"_s);
  EXPECT_GT(ink(install.picture, QRect(20, 50, 360, 50)), 200) << "no message";
  const vn::test::SceneShot mapping = shoot(u"cloudMapping"_s, blueReady);
  ASSERT_EQ(mapping.picture.width(), 400);
  EXPECT_GE(mapping.picture.height(), 194);
  EXPECT_EQ(mapping.report.value(u"name"_s).toString(), u"Ann's MacBook"_s);
  EXPECT_EQ(mapping.report.value(u"title"_s).toString(), u"Tarvel Remote Control"_s);
  EXPECT_GT(countPixels(mapping.picture, isBlue, QRect(20, 60, 380, 100)), 30) << "no folder link";
}

INSTANTIATE_TEST_SUITE_P(Themes, NoticeScreenTest, ::testing::Values("light", "dark"));

}  // namespace
