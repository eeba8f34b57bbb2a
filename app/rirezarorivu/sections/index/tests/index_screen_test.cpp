// The index page under a virtual display, signed out, in the states a user meets first: the
// start (the home destination), a network failure covering the pages, and the exit hint after
// one back press.

#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

constexpr QRgb kLightPage = 0xFFFFFFFF;
constexpr QRgb kToastCard = 0xFF373739;

bool isIndexInk(QRgb pixel) { return !nearColor(pixel, kLightPage, 40); }

using Shot = vn::test::SceneShot;

Shot photographIndex(vn::test::VirtualDisplay& display, const QString& state) {
  return vn::test::photographScene(
      display, QString::fromUtf8(VN_INDEX_SCENE_PATH), "VN_INDEX_SCENE_STATE", state, u"vn-index-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isIndexInk) > 50; }, u"IndexScreenTest_"_s + state);
}

class IndexScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_F(IndexScreenTest, TheStartShowsTheHomeDestinationOverTheWholePage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographIndex(display, u"home"_s);
  ASSERT_TRUE(shot.report.contains(u"title"_s)) << "no destination page was shown";
  ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
  const QRect title = rectFromReport(shot.report.value(u"title"_s).toObject());
  EXPECT_EQ(title.topLeft(), QPoint(0, 0)) << "the home destination fills the page";
  EXPECT_GT(countPixels(shot.picture, isIndexInk, title), 40) << "the page's title text";
  EXPECT_FALSE(shot.report.value(u"exception"_s).toObject().value(u"visible"_s).toBool());
  EXPECT_TRUE(nearColor(shot.picture.pixel(999, 639), kLightPage, 2));
}

TEST_F(IndexScreenTest, ANetworkFailureCoversThePages) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographIndex(display, u"exception"_s);
  const QJsonObject slot = shot.report.value(u"exception"_s).toObject();
  ASSERT_TRUE(slot.value(u"visible"_s).toBool()) << "the exception slot is not shown";
  EXPECT_EQ(rectFromReport(slot), QRect(0, 0, 1000, 640));
  // The page's title is covered; the exception view's text stands in the middle.
  EXPECT_EQ(countPixels(shot.picture, isIndexInk, QRect(0, 0, 300, 56)), 0);
  const QRect middle(300, 280, 400, 80);
  EXPECT_GT(countPixels(shot.picture, isIndexInk, middle), 40);
}

TEST_F(IndexScreenTest, OneBackPressShowsTheExitHint) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographIndex(display, u"toast"_s);
  ASSERT_TRUE(shot.report.contains(u"toast"_s)) << "no toast";
  EXPECT_EQ(shot.report.value(u"toastText"_s).toString(), u"再按一次退出"_s);
  const QJsonObject toast = shot.report.value(u"toast"_s).toObject();
  ASSERT_TRUE(toast.value(u"visible"_s).toBool());
  // The card: dark, centred across the window, above the bottom edge, with white text inside.
  const QImage& picture = shot.picture;
  const QRect lower(0, 320, 1000, 320);
  const qsizetype card = countPixels(picture, [](QRgb p) { return nearColor(p, kToastCard, 8); }, lower);
  EXPECT_GT(card, 2000) << "no dark card in the lower half";
  QRect cardBox;
  for (int y = lower.top(); y <= lower.bottom(); ++y) {
    for (int x = lower.left(); x <= lower.right(); ++x) {
      if (nearColor(picture.pixel(x, y), kToastCard, 8)) cardBox |= QRect(x, y, 1, 1);
    }
  }
  EXPECT_NEAR(cardBox.center().x(), 500, 8);
  EXPECT_LT(cardBox.bottom(), 640 - 100);
  EXPECT_GT(countPixels(picture, [](QRgb p) { return nearColor(p, 0xFFFFFFFF, 60); }, cardBox), 30)
      << "the hint's text";
}

}  // namespace
