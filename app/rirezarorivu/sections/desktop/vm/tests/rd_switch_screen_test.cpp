// The session switches' own screens under a virtual display: the first-use dialog of follow
// display, the first calibration's dialog, the follow-display toast and the two toasts of cloud
// mapping.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

// The session body's dark grey, which a card covers.
bool isSwitchBody(QRgb p) { return qAbs(qRed(p) - 0x2b) < 6 && qAbs(qGreen(p) - 0x2f) < 6 && qAbs(qBlue(p) - 0x38) < 6; }

class RdSwitchScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_SWITCH_SCENE_PATH), "VN_RD_SWITCH_SCENE_STATE", state, u"vn-rd-switch-scene"_s,
        [](const QImage& picture) { return countPixels(picture, [](QRgb p) { return !isSwitchBody(p); }) > 5000; },
        u"RdSwitchScreenTest_"_s + state);
  }
  // The card lies wholly in the window, is drawn (not the body showing through) and holds `texts`.
  static void expectCard(const Shot& shot, const QStringList& texts) {
    ASSERT_TRUE(shot.report.value(u"connected"_s).toBool());
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    ASSERT_FALSE(card.isEmpty()) << "no card";
    EXPECT_TRUE(QRect(0, 0, 1000, 640).contains(card)) << "the card is cut";
    // Inside its shadow the card is drawn, not the body showing through.
    const QRect inner = card.adjusted(20, 20, -20, -20);
    EXPECT_LT(countPixels(shot.picture, isSwitchBody, inner), inner.width() * inner.height() / 20) << "the card is not drawn";
    QStringList shown;
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shown << text.toString();
    for (const QString& text : texts) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdSwitchScreenTest, FollowLocalResolutionAsksFirst) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"followDialog"_s);
  expectCard(shot, {u"Follow Local Resolution"_s,
                    u"Remote PC will follow local resolution for clearer fullscreen.\n\nNote: Remote monitor will be off. "
                    u"Switch to follow remote to restore."_s});
  // "Cancel" and "Continue".
  EXPECT_EQ(shot.report.value(u"buttons"_s).toInt(), 2);
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  // Centred over the session window.
  EXPECT_LT(qAbs(card.center().x() - 500), 20);
}

TEST_F(RdSwitchScreenTest, TheFirstCalibrationOfAKvmHostAsks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"calibrationDialog"_s);
  ASSERT_TRUE(shot.report.value(u"kvm"_s).toBool());
  expectCard(shot, {u"Screen Calibration"_s});
  EXPECT_EQ(shot.report.value(u"buttons"_s).toInt(), 2);
}

TEST_F(RdSwitchScreenTest, FollowDisplayTellsThePrivacyScreenInAWideToast) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"privacyToast"_s);
  expectCard(shot, {u"Switching to local resolution, privacy screen will enable"_s});
  EXPECT_EQ(shot.report.value(u"width"_s).toDouble(), 350.0);
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  EXPECT_LE(card.width(), 350);
  EXPECT_GT(card.width(), 320);
  EXPECT_LT(qAbs(card.center().y() - 320), 60) << "not centred";
}

// The remote's answer and the missing answer of cloud mapping: each toast whole, drawn, centred
// over the session and holding its text.
TEST_F(RdSwitchScreenTest, CloudMappingToastsShowWholeWithTheirTexts) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const std::pair<QString, QString> cases[] = {
      {u"cloudMappingToast"_s, u"Cloud mapping enabled. Remote device can only download files"_s},
      {u"cloudMappingRetryToast"_s, u"Still off after 1 min Retry or upgrade remote to V16.3.1 and above"_s},
  };
  for (const auto& [state, text] : cases) {
    SCOPED_TRACE(state.toStdString());
    const Shot shot = photograph(state);
    expectCard(shot, {text});
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    EXPECT_LT(qAbs(card.center().x() - 500), 20) << "not centred";
    // Light text on the dark card: a long text wraps rather than being cut, so it is tall enough.
    const qsizetype light = countPixels(shot.picture, [](QRgb p) { return qGray(p) > 200; }, card.adjusted(8, 6, -8, -6));
    EXPECT_GT(light, 200) << "no text drawn";
    EXPECT_GE(card.height(), 36);
  }
}

}  // namespace
