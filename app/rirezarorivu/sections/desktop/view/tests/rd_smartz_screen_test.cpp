// The assistant's reminder card under a virtual display: the laggy-link card, its result card
// with the picture and the black-border card, each at its place at the bottom right, uncut, and
// the remote view keeping the keyboard.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "stand_in_picture.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

using rd_scene_test::isStripedPicture;
bool isWhite(QRgb p) { return nearColor(p, 0xFFFFFFFF, 6); }
bool isDark(QRgb p) { return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 130; }
bool isAssistantBlue(QRgb p) { return nearColor(p, 0xFF2F6BFF, 40); }

class RdSmartZScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_SMARTZ_SCENE_PATH), "VN_RD_SMARTZ_SCENE_STATE", state, u"vn-rd-smartz-scene"_s,
        [](const QImage& picture) { return !picture.isNull(); }, u"RdSmartZScreenTest_"_s + state);
  }
  static QRect part(const Shot& shot, const QString& name) {
    const QJsonObject object = shot.report.value(name).toObject();
    return object.value(u"shown"_s).toBool() ? rectFromReport(object) : QRect();
  }
  // The card at 400 wide, 10 from the right and 70 from the bottom of the 1000 x 640 view, white,
  // with the assistant's icon and a title and message in dark text; the keyboard stays put.
  static QRect checkCard(const Shot& shot) {
    const QRect card = part(shot, u"smartZAutoRemindPopup"_s);
    EXPECT_EQ(card.width(), 400);
    EXPECT_EQ(card.right(), 1000 - 10 - 1);
    EXPECT_EQ(card.bottom(), 640 - 70 - 1);
    EXPECT_GT(card.height(), 80);
    EXPECT_GT(countPixels(shot.picture, isWhite, card.adjusted(4, 4, -4, -4)), card.width() * card.height() / 3);
    EXPECT_EQ(countPixels(shot.picture, isStripedPicture, card.adjusted(4, 4, -4, -4)), 0) << "the card is see-through";
    const QRect icon = part(shot, u"smartZIcon"_s);
    EXPECT_EQ(icon.size(), QSize(24, 24));
    EXPECT_GT(countPixels(shot.picture, isAssistantBlue, icon), 150) << "the assistant's icon";
    for (const QString& name : {u"smartZTitle"_s, u"smartZMessage"_s, u"smartZConfirm"_s}) {
      const QRect text = part(shot, name);
      EXPECT_FALSE(text.isEmpty()) << name.toStdString();
      EXPECT_TRUE(card.contains(text)) << name.toStdString() << " is cut";
    }
    EXPECT_GT(countPixels(shot.picture, isDark, part(shot, u"smartZMessage"_s)), 40) << "the message";
    EXPECT_TRUE(shot.report.value(u"focusKept"_s).toBool()) << "the card took the keyboard";
    // The remote picture still shows around the card.
    EXPECT_GT(countPixels(shot.picture, isStripedPicture, QRect(0, 0, 500, 300)), 100000);
    return card;
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdSmartZScreenTest, TheLaggyLinkCardOffersBothButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"smooth"_s);
  const QRect card = checkCard(shot);
  EXPECT_TRUE(card.contains(part(shot, u"smartZCancel"_s)));
  EXPECT_TRUE(part(shot, u"smartZPicture"_s).isEmpty());
}

TEST_F(RdSmartZScreenTest, TheResultCardShowsItsPictureAtFullWidthAndOnlyTheConfirmButton) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"result"_s);
  const QRect card = checkCard(shot);
  const QRect picture = part(shot, u"smartZPicture"_s);
  EXPECT_EQ(picture.height(), 118);
  EXPECT_EQ(picture.width(), 400 - 32);
  EXPECT_TRUE(card.contains(picture));
  EXPECT_GT(countPixels(shot.picture, isAssistantBlue, picture), picture.width() * picture.height() / 3);
  EXPECT_TRUE(part(shot, u"smartZCancel"_s).isEmpty());
}

TEST_F(RdSmartZScreenTest, TheCalibrationCardHoldsTheWholeTwoLineQuestion) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"calibration"_s);
  checkCard(shot);
  EXPECT_GT(part(shot, u"smartZMessage"_s).height(), 40) << "the note line wraps below the question";
}

}  // namespace
