// The seamless start limit's tip under a virtual display: a sixth host gets "App Limit" with the
// limit's text and its confirm button, inside the window and uncut.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

bool isLight(QRgb p) { return qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) > 190; }
bool isCard(QRgb p) { return qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70; }
bool isButtonBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 120; }

TEST(SeamlessLimitScreenTest, ASixthHostGetsTheAppLimitTip) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_SEAMLESS_LIMIT_SCENE_PATH), "VN_SEAMLESS_LIMIT_SCENE_STATE", u"limit"_s,
      u"vn-seamless-limit-scene"_s, [](const QImage& picture) { return !picture.isNull(); },
      u"SeamlessLimitScreenTest_appLimit"_s);
  EXPECT_FALSE(shot.report.value(u"allowed"_s).toBool());
  const QJsonObject dialog = shot.report.value(u"dialog"_s).toObject();
  ASSERT_TRUE(dialog.value(u"shown"_s).toBool());
  const QRect box = rectFromReport(dialog);
  EXPECT_TRUE(QRect(0, 0, 1000, 640).contains(box)) << "the dialog is cut";
  EXPECT_GT(box.width(), 380);
  EXPECT_NEAR(box.center().x(), 500, 4) << "the dialog is centred";
  // The card (dark look), its title line and its two-line message in light text, the confirm button.
  EXPECT_GT(countPixels(shot.picture, isCard, box), box.width() * box.height() / 2);
  const QRect title(box.left() + 14, box.top() + 14, box.width() / 2, 30);
  EXPECT_GT(countPixels(shot.picture, isLight, title), 80) << "the title";
  const QRect message(box.left() + 14, box.top() + 60, box.width() - 28, 45);
  EXPECT_GT(countPixels(shot.picture, isLight, message), 300) << "the message";
  const QRect footer(box.left(), box.bottom() - 60, box.width(), 60);
  EXPECT_GT(countPixels(shot.picture, isButtonBlue, footer), 800) << "the confirm button";
}

}  // namespace
