// The assistant page's flash-transfer section under a virtual display, light and dark, with the
// switch on and off: title, the check box row and the save path below it.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

// A wide range rather than one colour, so both themes' accent and its blended edges count. For
// example, red 40, green 120, blue 240 counts; a grey of 200 fails on red.
bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) < 170; }

// The parameter is the theme, "light" or "dark"; shoot() joins it to the switch state, giving
// "on-dark".
class FlashSectionScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::SceneShot shoot(const QString& kind, const std::function<bool(const QImage&)>& ready) {
    // Set before the scene is started, so that the child process inherits it.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    const QString state = kind + u"-"_s + QString::fromLatin1(GetParam());
    return vn::test::photographScene(display, QString::fromUtf8(VN_FLASH_SECTION_SCENE_PATH),
                                     "VN_FLASH_SECTION_SCENE_STATE", state, u"vn-flash-section-scene"_s, ready,
                                     u"FlashSectionScreenTest_"_s + state);
  }
  vn::test::VirtualDisplay display;
};

TEST_P(FlashSectionScreenTest, TheSwitchRowShowsTickedWhenOnAndEmptyWhenOff) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The picture counts as ready once the blue tick is there; a shot taken earlier would miss it.
  const vn::test::SceneShot on = shoot(u"on"_s, [](const QImage& p) { return countPixels(p, isBlue) > 40; });
  ASSERT_EQ(on.picture.size(), QSize(640, 220));
  EXPECT_EQ(on.report.value(u"title"_s).toString(), u"Assistant Z"_s);
  EXPECT_TRUE(on.report.value(u"checked"_s).toBool());
  EXPECT_EQ(on.report.value(u"text"_s).toString(), u"Show floating window when dragging files on desktop"_s);
  // This point is 10 pixels from the right and bottom edges, inside the 24-pixel margin, so it
  // shows plain background in either theme.
  const QRgb back = on.picture.pixel(630, 210);
  const auto ink = [back](QRgb pixel) { return !vn::test::nearColor(pixel, back, 40); };
  EXPECT_GT(countPixels(on.picture, ink, QRect(24, 24, 300, 30)), 100) << "no title";
  EXPECT_GT(countPixels(on.picture, isBlue, QRect(24, 40, 60, 60)), 40) << "no ticked box";
  EXPECT_GT(countPixels(on.picture, ink, QRect(24, 100, 600, 100)), 100) << "no save path";
  // There is no blue to wait for while the switch is off, so readiness is judged by the amount of
  // text. The background colour from the first shot still holds, as the theme is the same.
  const vn::test::SceneShot off = shoot(u"off"_s, [ink](const QImage& p) { return countPixels(p, ink) > 400; });
  EXPECT_FALSE(off.report.value(u"checked"_s).toBool());
  // A few blue pixels are allowed for, such as those from smoothed text edges.
  EXPECT_LT(countPixels(off.picture, isBlue, QRect(24, 40, 60, 60)), 10) << "the box is ticked while off";
}

INSTANTIATE_TEST_SUITE_P(Themes, FlashSectionScreenTest, ::testing::Values("light", "dark"));

}  // namespace
