// The port-forward dialog, its notice, the port-forward page and its quit confirmation under a
// virtual display, in the light and the dark look.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

struct PortForwardShot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
  std::string joined() const { return texts.join(u" | "_s).toStdString(); }
};

bool isRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120; }

class PortForwardScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  bool dark() const { return QString::fromLatin1(GetParam()) == u"dark"_s; }
  // Text pixels: dark on the light look, light on the dark one.
  bool isText(QRgb p) const { return dark() ? qGray(p) > 170 : qGray(p) < 110; }
  PortForwardShot photograph(const QString& view) {
    const QString state = view + u"-"_s + QString::fromLatin1(GetParam());
    const bool isDarkLook = dark();
    vn::test::SceneShot taken = vn::test::photographScene(
        display, QString::fromUtf8(VN_PF_SCENE_PATH), "VN_PF_SCENE_STATE", state, u"vn-port-forward-scene"_s,
        [isDarkLook](const QImage& picture) {
          return countPixels(picture, [isDarkLook](QRgb p) { return isDarkLook ? qGray(p) > 170 : qGray(p) < 110; }) > 50;
        },
        u"PortForwardScreenTest_"_s + state);
    PortForwardShot shot{taken.report, taken.picture, {}};
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
    return shot;
  }
  // The picture is not blank: text shows in the left and the right half of `area`'s top half.
  void expectDrawn(const PortForwardShot& shot, QRect area) const {
    ASSERT_FALSE(shot.picture.isNull());
    if (area.isEmpty()) area = shot.picture.rect();
    const int half = area.width() / 2;
    const QRect left(area.left(), area.top(), half, area.height() / 2);
    const QRect right(area.left() + half, area.top(), area.width() - half, area.height() / 2);
    EXPECT_GT(countPixels(shot.picture, [this](QRgb p) { return isText(p); }, left), 40) << "left half blank";
    EXPECT_GT(countPixels(shot.picture, [this](QRgb p) { return isText(p); }, right), 20) << "right half blank";
  }

  vn::test::VirtualDisplay display;
};

TEST_P(PortForwardScreenTest, TheDialogShowsTwoRowsAndTheErrorOfTheInvalidOne) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PortForwardShot shot = photograph(u"dialog"_s);
  ASSERT_EQ(shot.picture.size(), QSize(862, 492));
  for (const QString& text : {u"Port Forwarding Settings"_s, u"Local Port"_s, u"Target Host"_s, u"Remote Port"_s,
                              u"Action"_s, u"Start"_s, u"Invalid IP or port"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.joined();
  }
  EXPECT_EQ(shot.texts.count(u"Invalid IP or port"_s), 1);
  EXPECT_GT(countPixels(shot.picture, isRed, shot.rect(u"portForwardRows"_s)), 60) << "the error is not red";
  expectDrawn(shot, {});
}

TEST_P(PortForwardScreenTest, AtTwentyRowsAddShowsTheLimitTip) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PortForwardShot shot = photograph(u"limit"_s);
  ASSERT_EQ(shot.picture.size(), QSize(862, 492));
  EXPECT_TRUE(shot.texts.contains(u"Exceeded limit. Max 20 rules"_s)) << shot.joined();
  const QRect tip = shot.rect(u"portForwardLimitNotice"_s);
  ASSERT_FALSE(tip.isEmpty());
  EXPECT_LT(tip.top(), 80) << "the tip floats near the top";
  EXPECT_GT(countPixels(shot.picture, isRed, tip), 20) << "the tip's error icon";
  expectDrawn(shot, {});
}

TEST_P(PortForwardScreenTest, AHostThatCannotForwardGetsTheTip) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PortForwardShot shot = photograph(u"notice"_s);
  for (const QString& text : {u"Tip"_s, u"Remote version under development. Stay tuned"_s, u"OK"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.joined();
  }
  EXPECT_FALSE(shot.texts.contains(u"Cancel"_s)) << "one button only";
  const QRect card = shot.rect(u"card"_s);
  ASSERT_FALSE(card.isEmpty());
  EXPECT_TRUE(shot.picture.rect().contains(card)) << "the card is cut";
  expectDrawn(shot, card);
}

TEST_P(PortForwardScreenTest, ThePageListsItsLinesWithTheFailedOneInRed) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PortForwardShot shot = photograph(u"page"_s);
  for (const QString& text : {u"Local Port"_s, u"Target Host"_s, u"Remote Port"_s, u"Data Transfer"_s,
                              u"127.0.0.1:51234"_s, u"10.0.0.5"_s, u"3389"_s, u"0 KB/s"_s, u"127.0.0.1:8080"_s,
                              u"Port mapping failed"_s, u"Stop"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.joined();
  }
  const QJsonArray failed = shot.report.value(u"failed"_s).toArray();
  ASSERT_EQ(failed.size(), 1);
  EXPECT_GT(countPixels(shot.picture, isRed, vn::test::rectFromReport(failed[0].toObject())), 20);
  const QRect stop = shot.rect(u"finishPortForward"_s);
  EXPECT_EQ(stop.size(), QSize(109, 32));
  EXPECT_GT(stop.left(), 600) << "Stop sits at the right";
  EXPECT_TRUE(shot.picture.rect().contains(stop));
  expectDrawn(shot, shot.rect(u"portForwardLines"_s));
}

TEST_P(PortForwardScreenTest, QuittingAsksFirst) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PortForwardShot shot = photograph(u"quit"_s);
  for (const QString& text : {u"Port Mapping"_s, u"End this port mapping?"_s, u"Do not show again"_s, u"Cancel"_s,
                              u"Confirm"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.joined();
  }
  const QRect card = shot.rect(u"card"_s);
  ASSERT_FALSE(card.isEmpty());
  EXPECT_TRUE(shot.picture.rect().contains(card)) << "the card is cut";
  expectDrawn(shot, card);
}

INSTANTIATE_TEST_SUITE_P(Looks, PortForwardScreenTest, ::testing::Values("light", "dark"));

}  // namespace
