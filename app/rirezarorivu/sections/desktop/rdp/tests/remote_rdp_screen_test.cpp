// The RDP session page photographed light and dark after the native client failed: the failure
// text whole, centred and in the look's text colour on its background.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

class RemoteRdpScreenTest : public vn::test::ThemedSceneTest {
 protected:
  RemoteRdpScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_RDP_PAGE_SCENE), "VN_RDP_PAGE_STATE", u"vn-rdp-page-scene"_s,
                         u"RemoteRdpScreenTest_"_s}) {}
};

TEST_P(RemoteRdpScreenTest, TheFailureTextShowsWholeInTheMiddle) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"failed"_s);
  ASSERT_FALSE(shot.picture.isNull());
  EXPECT_EQ(shot.report.value(u"text"_s).toString(), u"RDP Connection Failed(error:ERRCONNECT_DNS_NAME_NOT_FOUND)"_s);
  const QRect error = rectFromReport(shot.report.value(u"error"_s).toObject());
  ASSERT_TRUE(error.isValid());
  EXPECT_TRUE(shot.picture.rect().contains(error));
  EXPECT_LT(std::abs(error.center().y() - shot.picture.height() / 2), 20) << "centred";
  EXPECT_GT(ink(shot, "error"), 300) << "the 16-px text";
  // The page's background is the look's: dark pixels dominate the dark look and light the light one.
  const qsizetype background =
      countPixels(shot.picture, [this](QRgb p) { return dark() ? qGray(p) < 60 : qGray(p) > 200; });
  EXPECT_GT(background, shot.picture.width() * shot.picture.height() * 8 / 10);
}

INSTANTIATE_TEST_SUITE_P(Looks, RemoteRdpScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
