// The service-link status hint under a virtual display, in the states the home page shows.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

class HomeStatusHintScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOME_HINT_SCENE_PATH), "VN_HOME_HINT_STATE", state,
        u"vn-home-status-hint-scene"_s, [](const QImage& picture) { return countPixels(picture, isInk) > 100; },
        u"HomeStatusHintScreenTest_"_s + state);
  }
  static QStringList buttonTexts(const vn::test::SceneShot& shot) {
    QStringList all;
    for (const QJsonValue& value : shot.report.value(u"buttons"_s).toArray()) all << value[u"text"_s].toString();
    return all;
  }
  // A one-line strip inside the window, at most 592 wide, with inked text and buttons inside it.
  static void expectStrip(const vn::test::SceneShot& shot) {
    ASSERT_EQ(shot.picture.size(), QSize(760, 160));
    const QRect strip = rectFromReport(shot.report.value(u"hint"_s).toObject());
    ASSERT_TRUE(QRect(0, 0, 760, 160).contains(strip)) << "the strip is cut";
    EXPECT_LE(strip.width(), 592);
    EXPECT_GE(strip.height(), 28);
    EXPECT_GT(strip.width(), 200);
    EXPECT_GT(countPixels(shot.picture, isInk, strip), 150) << "the text is drawn";
    for (const QJsonValue& value : shot.report.value(u"buttons"_s).toArray()) {
      const QRect button = rectFromReport(value[u"rect"_s].toObject());
      EXPECT_TRUE(strip.contains(button)) << value[u"text"_s].toString().toStdString();
      EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 200; }, button), 20);
    }
  }

  vn::test::VirtualDisplay display;
};

TEST_F(HomeStatusHintScreenTest, ServiceDownCountsDownWithReconnectAndUpload) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"failed"_s);
  expectStrip(shot);
  EXPECT_EQ(shot.report.value(u"type"_s).toString(), u"error"_s);
  EXPECT_EQ(shot.report.value(u"text"_s).toString(), u"Service error, reconnecting in 12s"_s);
  EXPECT_EQ(buttonTexts(shot), (QStringList{u"Reconnect Now"_s, u"Upload Log"_s}));
}

TEST_F(HomeStatusHintScreenTest, PushChannelDownWarnsWithUploadOnly) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"wsDown"_s);
  expectStrip(shot);
  EXPECT_EQ(shot.report.value(u"type"_s).toString(), u"warning"_s);
  EXPECT_EQ(shot.report.value(u"text"_s).toString(),
            u"Message notification blocked, device info cannot be updated actively for now"_s);
  EXPECT_EQ(buttonTexts(shot), QStringList{u"Upload Log"_s});
}

TEST_F(HomeStatusHintScreenTest, ConnectingShowsOnlyTheText) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"connecting"_s);
  expectStrip(shot);
  EXPECT_EQ(shot.report.value(u"type"_s).toString(), u"warning"_s);
  EXPECT_EQ(shot.report.value(u"text"_s).toString(), u"Connecting to service..."_s);
  EXPECT_TRUE(buttonTexts(shot).isEmpty());
}

}  // namespace
