// The session's overlays under a virtual display, photographed in the states a user meets: the
// split-screen guide with the mouse over a card, the restriction dialog, the KVM no-signal view
// and the waiting view after a power-on, the whiteboard panel at both heights and the macOS edge
// buttons.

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

// The stand-in picture's two stripes.
using rd_scene_test::isStripedPicture;
bool isBlueBorder(QRgb p) { return nearColor(p, 0xFF3773F5, 40); }
bool isGreyBorder(QRgb p) { return nearColor(p, 0xFF484849, 12); }
bool isEntryRed(QRgb p) { return nearColor(p, 0xFFDD3A5F, 60); }
bool isOverlayLight(QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180; }

class RdOverlayScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_OVERLAY_SCENE_PATH), "VN_RD_OVERLAY_SCENE_STATE", state, u"vn-rd-overlay-scene"_s,
        [](const QImage& picture) { return !picture.isNull(); }, u"RdOverlayScreenTest_"_s + state);
  }
  static QRect part(const Shot& shot, const QString& name) {
    const QJsonObject object = shot.report.value(name).toObject();
    return object.value(u"shown"_s).toBool() ? rectFromReport(object) : QRect();
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdOverlayScreenTest, TheGuideDarkensTheWindowAndHighlightsTheCardUnderTheMouse) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"guide"_s);
  ASSERT_EQ(part(shot, u"splitScreenGuide"_s).size(), QSize(1000, 640));
  const QRect single = part(shot, u"splitScreenGuideSingle"_s);
  const QRect split = part(shot, u"splitScreenGuideSplit"_s);
  ASSERT_EQ(single.size(), QSize(200, 169));
  ASSERT_EQ(split.size(), QSize(200, 169));
  EXPECT_EQ(split.left() - single.right() - 1, 40);
  EXPECT_NEAR((single.left() + split.right()) / 2.0, 500, 2);
  const QRect title = part(shot, u"splitScreenGuideTitle"_s);
  EXPECT_EQ(single.top() - title.bottom() - 1, 32);
  // 70 % black over the picture: none of the picture's own colour is left.
  EXPECT_EQ(countPixels(shot.picture, isStripedPicture), 0);
  // The borders' top edges (the pictures inside are blue too).
  const auto topEdge = [](const QRect& card) { return QRect(card.left() + 10, card.top(), card.width() - 20, 3); };
  EXPECT_GT(countPixels(shot.picture, isBlueBorder, topEdge(split)), 200) << "the hovered card's border";
  EXPECT_LT(countPixels(shot.picture, isBlueBorder, topEdge(single)), 20);
  EXPECT_GT(countPixels(shot.picture, isGreyBorder, topEdge(single)), 200) << "the other card's border";
  EXPECT_GT(countPixels(shot.picture, isOverlayLight, title), 50) << "the question";
}

TEST_F(RdOverlayScreenTest, TheRestrictionDialogListsItsEntriesInOneRedRow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"restrict"_s);
  const QRect dialog = part(shot, u"restrictTipDialog"_s);
  ASSERT_FALSE(dialog.isEmpty());
  QRect row;
  for (int i = 0; i < 3; ++i) {
    const QRect entry = part(shot, u"restrictTipText%1"_s.arg(i));
    ASSERT_FALSE(entry.isEmpty()) << i;
    if (i > 0) {
      EXPECT_GT(entry.left(), row.right()) << "entries in list order on one row";
      EXPECT_EQ(entry.top(), row.top());
    }
    EXPECT_TRUE(dialog.contains(entry)) << "entry " << i << " is cut";
    row = entry;
    EXPECT_GT(countPixels(shot.picture, isEntryRed, entry), 20) << i;
  }
  EXPECT_LT(part(shot, u"restrictTipLine"_s).bottom(), row.top());
}

TEST_F(RdOverlayScreenTest, TheKvmViewExplainsAndOffersItsLinks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"kvm"_s);
  const QRect box = part(shot, u"kvmWakeUpReasons"_s);
  ASSERT_FALSE(box.isEmpty());
  EXPECT_TRUE(QRect(0, 0, 1000, 640).contains(box)) << "the reasons are cut";
  EXPECT_LT(part(shot, u"kvmWakeUpTitle"_s).bottom(), box.top());
  for (const QString& link : {u"kvmWakeupNow"_s, u"kvmWakeupStartPower"_s}) {
    const QRect area = part(shot, link);
    ASSERT_FALSE(area.isEmpty()) << link.toStdString();
    EXPECT_GT(countPixels(shot.picture, isBlueBorder, area), 10) << link.toStdString() << " in blue";
  }
  EXPECT_EQ(countPixels(shot.picture, isStripedPicture), 0) << "the explanation replaces the picture";
}

TEST_F(RdOverlayScreenTest, TheWaitingViewShowsTheSpinnerTheTextsAndTheGuideLink) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"waiting"_s);
  const QRect spinner = part(shot, u"wakeupSpinner"_s);
  ASSERT_EQ(spinner.size(), QSize(88, 88));
  EXPECT_NEAR(spinner.center().x(), 500, 2);
  const QRect first = part(shot, u"wakeupTip1"_s);
  EXPECT_EQ(first.top() - spinner.bottom() - 1, 16 + 5);
  const QRect guide = part(shot, u"powerOnGuide"_s);
  ASSERT_FALSE(guide.isEmpty());
  EXPECT_GT(countPixels(shot.picture, isBlueBorder, guide), 10);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return !isOverlayLight(p); }, spinner), 100) << "the spinner's picture";
}

TEST_F(RdOverlayScreenTest, TheWhiteboardPanelIs348WideAt72Or36High) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const auto& [state, height] : {std::pair{u"whiteboard"_s, 72}, std::pair{u"whiteboardEraser"_s, 36}}) {
    const Shot shot = photograph(state);
    const QRect panel = part(shot, u"whiteBoardDlg"_s);
    ASSERT_EQ(panel.size(), QSize(348, height)) << state.toStdString();
    EXPECT_NEAR(panel.center().x(), 500, 2);
    EXPECT_GT(panel.top(), 640 - 72 - 30) << "at the bottom";
    EXPECT_EQ(countPixels(shot.picture, isStripedPicture, panel.adjusted(4, 4, -4, -4)), 0) << "the panel is drawn";
    EXPECT_GT(countPixels(shot.picture, isStripedPicture, QRect(0, 0, 1000, 400)), 300000) << "the surface stays visible";
    EXPECT_EQ(part(shot, u"whiteBoardBtn_circleRed"_s).isEmpty(), height == 36);
  }
}

TEST_F(RdOverlayScreenTest, TheMacButtonsSitAtBothEdgesInTheMiddle) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"macButtons"_s);
  const QRect left = part(shot, u"macDesktopSwitchLeft"_s);
  const QRect right = part(shot, u"macDesktopSwitchRight"_s);
  ASSERT_FALSE(left.isEmpty());
  ASSERT_FALSE(right.isEmpty());
  EXPECT_EQ(left.left(), 0);
  EXPECT_EQ(right.right(), 999);
  EXPECT_NEAR(left.center().y(), 320, 2);
  // The 16 x 36 box of each is black.
  const QRect box(left.left() + 2, left.top() + 4, 12, 30);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30; }, box), 250);
}

}  // namespace
