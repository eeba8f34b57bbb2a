// The camera window under a virtual display on the stand-in core's moving test picture: upright,
// a quarter turn, mirrored, the menu with the clarity sub-menu, the recording icon and the saved
// toast.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

// The test picture's bars, left to right: white, yellow, cyan, green, magenta, red, blue.
bool isBarColour(QRgb p) {
  for (const QRgb bar : {0xFFFFFFFFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFFFF0000u, 0xFF0000FFu}) {
    if (nearColor(p, bar, 40)) return true;
  }
  return false;
}

class CameraScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_CAMERA_SCENE_PATH), "VN_CAMERA_SCENE_STATE", state, u"vn-camera-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isBarColour) > 20000; }, u"CameraScreenTest_"_s + state);
  }
  // The colour in the middle of the picture's column at `fraction` of its width, half way down
  // the bars' upper part.
  static QRgb columnColour(const vn::test::SceneShot& shot, double fraction) {
    const QRect picture = rectFromReport(shot.report.value(u"picture"_s).toObject());
    return shot.picture.pixel(picture.left() + int(picture.width() * fraction), picture.top() + picture.height() / 6);
  }

  vn::test::VirtualDisplay display;
};

TEST_F(CameraScreenTest, TheUprightTurnedAndMirroredPicture) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot upright = photograph(u"upright"_s);
  ASSERT_EQ(upright.picture.size(), QSize(960, 600));
  EXPECT_EQ(upright.report.value(u"imageWidth"_s).toInt(), 640) << "the connect answer's size did not arrive";
  // White bar on the left, blue on the right, the whole window covered.
  EXPECT_TRUE(nearColor(columnColour(upright, 0.03), 0xFFFFFFFF, 40));
  EXPECT_TRUE(nearColor(columnColour(upright, 0.97), 0xFF0000FF, 40));
  EXPECT_GT(countPixels(upright.picture, isBarColour), 960 * 600 / 2);

  const vn::test::SceneShot mirrored = photograph(u"mirrored"_s);
  EXPECT_TRUE(mirrored.report.value(u"mirror"_s).toBool());
  EXPECT_TRUE(nearColor(columnColour(mirrored, 0.03), 0xFF0000FF, 40)) << "the left edge is not the right one";
  EXPECT_TRUE(nearColor(columnColour(mirrored, 0.97), 0xFFFFFFFF, 40));
  // Its screenshot: the picture area at one pixel per pixel, mirrored too.
  EXPECT_EQ(mirrored.report.value(u"savedSize"_s).toArray(), (QJsonArray{960, 600}));
  EXPECT_TRUE(nearColor(QRgb(mirrored.report.value(u"savedLeft"_s).toInteger()), 0xFF0000FF, 40));
  EXPECT_TRUE(nearColor(QRgb(mirrored.report.value(u"savedRight"_s).toInteger()), 0xFFFFFFFF, 40));

  const vn::test::SceneShot quarter = photograph(u"quarter"_s);
  // The box stands 600 wide and 375 high turned upright: black on both sides of a 375-wide column.
  const QRect picture = rectFromReport(quarter.report.value(u"picture"_s).toObject());
  const int middle = picture.top() + picture.height() / 2;
  EXPECT_EQ(quarter.picture.pixel(picture.left() + 60, middle) & 0xFFFFFF, 0u) << "the turned box is not narrowed";
  EXPECT_EQ(quarter.picture.pixel(picture.right() - 60, middle) & 0xFFFFFF, 0u);
  // Turned a quarter clockwise, the first (white) bar lies along the top.
  EXPECT_TRUE(nearColor(quarter.picture.pixel(picture.left() + picture.width() / 2 - 100, picture.top() + 6), 0xFFFFFFFF, 40));
  EXPECT_TRUE(nearColor(quarter.picture.pixel(picture.left() + picture.width() / 2 - 100, picture.bottom() - 6), 0xFF0000FF, 40));
}

TEST_F(CameraScreenTest, TheMenuTheRecordingIconAndTheSavedToast) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot menu = photograph(u"menu"_s);
  EXPECT_TRUE(menu.report.contains(u"sd"_s)) << "the clarity sub-menu is not open";

  const vn::test::SceneShot recording = photograph(u"recording"_s);
  EXPECT_TRUE(recording.report.value(u"recording"_s).toBool());
  ASSERT_TRUE(recording.report.contains(u"recordingIcon"_s)) << "no recording icon in the bar";
  const QRect icon = rectFromReport(recording.report.value(u"recordingIcon"_s).toObject());
  EXPECT_GT(icon.width(), 10);

  const vn::test::SceneShot toast = photograph(u"toast"_s);
  const QJsonArray saved = toast.report.value(u"saved"_s).toArray();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_TRUE(saved.first().toString().startsWith(u"tarvel_"_s));
  EXPECT_TRUE(toast.report.value(u"toastText"_s).toString().contains(u"Screenshot saved"_s));
  EXPECT_TRUE(toast.report.value(u"toastText"_s).toString().contains(u"Open folder"_s));
}

}  // namespace
