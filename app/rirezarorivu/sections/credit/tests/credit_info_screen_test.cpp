// The sign-out question with its clearing box and the connect screen's download hint floating a
// real QR picture, under a virtual display in light and dark.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

struct CreditInfoShot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
  bool has(const QString& name) const { return report.contains(name); }
};

class CreditInfoScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  CreditInfoShot photograph(const QString& state) {
    const QString scene = state + u'-' + QString::fromLatin1(GetParam());
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    vn::test::SceneShot taken = vn::test::photographScene(
        display, QString::fromUtf8(VN_CREDIT_INFO_SCENE_PATH), "VN_CREDIT_INFO_SCENE_STATE", scene,
        u"vn-credit-info-scene"_s,
        [](const QImage& picture) {
          const QRgb background = vn::test::dominantColor(picture);
          return countPixels(picture, [background](QRgb p) { return !nearColor(p, background, 40); }) > 2000;
        },
        u"CreditInfoScreenTest_"_s + scene);
    CreditInfoShot shot{taken.report, taken.picture, {}};
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
    return shot;
  }

  vn::test::VirtualDisplay display;
};

TEST_P(CreditInfoScreenTest, TheSignOutQuestionOffersToClearThisDevicesRecords) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const CreditInfoShot shot = photograph(u"signout"_s);
  ASSERT_TRUE(shot.has(u"dialog"_s)) << shot.texts.join(u" | "_s).toStdString();
  for (const QString& text :
       {u"Logout"_s, u"Confirm Exit"_s, u"Cancel"_s,
        u"Clear remote control records on this device and reset the controlled security verification method"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " in " << shot.texts.join(u" | "_s).toStdString();
  }
  const QRect dialog = shot.rect(u"dialog"_s);
  EXPECT_NEAR(dialog.center().x(), 450, 4);
  EXPECT_GT(dialog.width(), 300);
  // The box and the help glyph sit inside the card, the glyph right of the box, both drawn.
  const QRect box = shot.rect(u"checkbox"_s);
  const QRect help = shot.rect(u"help"_s);
  EXPECT_TRUE(dialog.contains(box)) << "the box is cut off";
  EXPECT_TRUE(dialog.contains(help)) << "the help glyph is cut off";
  EXPECT_EQ(box.size(), QSize(14, 14));
  EXPECT_GT(help.left(), box.right());
  const QRgb card = vn::test::dominantColor(shot.picture, dialog.adjusted(20, 20, -20, -20));
  EXPECT_GT(countPixels(shot.picture, [card](QRgb p) { return !nearColor(p, card, 40); }, box), 10)
      << "the box is not drawn";
  EXPECT_GT(countPixels(shot.picture, [card](QRgb p) { return !nearColor(p, card, 40); }, help), 10)
      << "the help glyph is not drawn";
  // The box and its text sit between the tips and the buttons.
  EXPECT_GT(box.top(), dialog.top() + 60);
  EXPECT_LT(box.bottom(), dialog.bottom() - 60);
}

TEST_P(CreditInfoScreenTest, TheDownloadHintFloatsTheQrPictureAboveTheLink) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const CreditInfoShot shot = photograph(u"download"_s);
  ASSERT_TRUE(shot.has(u"hint"_s));
  EXPECT_DOUBLE_EQ(shot.report.value(u"opacity"_s).toDouble(), 1.0);
  const QRect hint = shot.rect(u"hint"_s);
  const QRect box = shot.rect(u"picture"_s);
  EXPECT_EQ(box.size(), QSize(180, 180));
  EXPECT_EQ(box.left(), hint.left() - 64);
  EXPECT_EQ(box.bottom() + 1, hint.bottom() + 1 - 26);
  ASSERT_TRUE(QRect(QPoint(0, 0), shot.picture.size()).contains(box)) << "the picture is cut off";
  // A white box with a QR code in it: both black and white modules, in quantity.
  const QRect inside = box.adjusted(12, 12, -12, -12);
  const qsizetype black = countPixels(shot.picture, [](QRgb p) { return qGray(p) < 60; }, inside);
  const qsizetype white = countPixels(shot.picture, [](QRgb p) { return qGray(p) > 200; }, inside);
  const qsizetype area = inside.width() * inside.height();
  EXPECT_GT(black, area / 5) << "no code in the box";
  EXPECT_GT(white, area / 5) << "no white modules in the box";
  // The link text is drawn in blue.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 150; }, hint), 30);
}

INSTANTIATE_TEST_SUITE_P(Looks, CreditInfoScreenTest, ::testing::Values("light", "dark"));

}  // namespace
