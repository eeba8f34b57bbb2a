// The session widget of a connected desktop under a virtual display, photographed in the states a
// user meets: the remote picture, the two mouse tips, a phone host's side panel, an Android host's
// navigation bar (and none while only watching), and a KVM host without video signal before and
// after "Wake Up Now".

#include <QtCore/QJsonObject>

#include <cstdlib>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

// A channel counts as lit only above 200 and as off only below 60, so blended pixels, such as the
// seam between the halves or a translucent tip, match neither colour.
bool isSessionRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isSessionBlue(QRgb p) { return qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60; }
bool isSessionPicture(QRgb p) { return isSessionRed(p) || isSessionBlue(p); }
// The texture view's own black before the surface takes its fitted size: no settled state has it.
bool isUnpainted(QRgb p) { return qRed(p) < 8 && qGreen(p) < 8 && qBlue(p) < 8; }
// The tips' translucent black over the picture.
bool isDarkened(QRgb p) { return qRed(p) < 110 && qGreen(p) < 40 && qBlue(p) < 110 && (qRed(p) > 30 || qBlue(p) > 30); }
// All three channels must pass 150, so a pure red or blue picture pixel, with two channels near 0,
// is not counted as text.
bool isWhiteText(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; }

class RdSessionScreenTest : public ::testing::Test {
 protected:
  // With `expectPicture` false the first check passes at once and any photograph is accepted. The
  // KVM states need this, because a host without a signal has no red and blue picture to wait for.
  Shot photograph(const QString& state, bool expectPicture) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_RD_SESSION_SCENE_PATH), "VN_RD_SESSION_SCENE_STATE", state,
        u"vn-rd-session-scene"_s,
        [expectPicture](const QImage& picture) {
          // Both limits must hold: over 10000 picture pixels show that the remote picture has
          // arrived, and under 1000 near-black ones that the surface has left its unfitted state.
          // A 1000 x 562 picture has 562000 pixels, so overlays leave ample room above the first
          // limit.
          return !expectPicture || (countPixels(picture, isSessionPicture) > 10000 && countPixels(picture, isUnpainted) < 1000);
        },
        u"RdSessionScreenTest_"_s + state);
  }
  // A hidden layer gives an empty rectangle, which lets the tests use isEmpty() for "not shown". A
  // name that is not in the report gives the same result, so names here must match the keys the
  // scene prints.
  static QRect layer(const Shot& shot, const QString& name) {
    const QJsonObject object = shot.report.value(name).toObject();
    return object.value(u"shown"_s).toBool() ? rectFromReport(object) : QRect();
  }

  vn::test::VirtualDisplay display;
};

TEST_F(RdSessionScreenTest, AConnectedSessionShowsTheRemotePictureFittedBelowTheTitleBar) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"connected"_s, true);
  // The checks below mean nothing for a scene whose connection failed, so the test stops here.
  ASSERT_TRUE(shot.report.value(u"connected"_s).toBool());
  const QRect surface = layer(shot, u"surface"_s);
  ASSERT_FALSE(surface.isEmpty());
  EXPECT_TRUE(QRect(0, 32, 1000, 608).contains(surface)) << "the picture is cut";
  // At a width of 1000 the ideal height is 562.5. Both 562 (1.779) and 563 (1.776) are within 0.02
  // of 1.778, so rounding either way passes.
  EXPECT_NEAR(double(surface.width()) / surface.height(), 64.0 / 36.0, 0.02);
  // The 4-pixel inset keeps the picture's edges and the seam in the middle out of the count. A
  // 1000 x 562 surface gives a 492 x 554 area, of which over 245311 pixels must be red; the
  // remaining tenth allows for overlays such as the toolbar.
  const QRect left(surface.left() + 4, surface.top() + 4, surface.width() / 2 - 8, surface.height() - 8);
  EXPECT_GT(countPixels(shot.picture, isSessionRed, left), left.width() * left.height() * 9 / 10);
  EXPECT_EQ(countPixels(shot.picture, isSessionPicture, QRect(0, 0, 1000, 32)), 0);
  EXPECT_TRUE(layer(shot, u"movingTip"_s).isEmpty());
  EXPECT_TRUE(layer(shot, u"sidePanel"_s).isEmpty());
  const QRect toolbar = layer(shot, u"toolbar"_s);
  EXPECT_FALSE(toolbar.isEmpty()) << "the floating toolbar";
  // Only an overlap with the session area is asked for, so the toolbar's exact place is left open.
  EXPECT_TRUE(QRect(0, 32, 1000, 608).intersects(toolbar));
}

TEST_F(RdSessionScreenTest, TheMouseMovingTipStandsSixtyBelowTheTopInTheMiddle) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"movingTip"_s, true);
  const QRect tip = layer(shot, u"movingTip"_s);
  ASSERT_FALSE(tip.isEmpty());
  // Report rectangles are in window coordinates, so the 32-pixel title bar is added: the tip's top
  // is at 92.
  EXPECT_EQ(tip.top(), 32 + 60);
  EXPECT_NEAR(tip.center().x(), 500, 2);
  EXPECT_GT(countPixels(shot.picture, isDarkened, tip), tip.width() * tip.height() / 3) << "the tip's box";
  EXPECT_GT(countPixels(shot.picture, isWhiteText, tip), 100) << "the tip's text";
}

TEST_F(RdSessionScreenTest, TheRemoteMouseTipStandsAtTheBottomRight) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"remoteMouseTip"_s, true);
  const QRect tip = layer(shot, u"remoteMouseTip"_s);
  ASSERT_FALSE(tip.isEmpty());
  // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the outer edge.
  // The tip ends at x 992 and y 584.
  EXPECT_EQ(tip.right() + 1, 1000 - 8);
  EXPECT_EQ(tip.bottom() + 1, 640 - 56);
  EXPECT_GT(tip.height(), 50) << "three rows";
  EXPECT_GT(countPixels(shot.picture, isWhiteText, tip), 100);
}

TEST_F(RdSessionScreenTest, APhoneHostHasItsSidePanelBesideThePicture) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"phone"_s, true);
  ASSERT_TRUE(shot.report.value(u"isRemoteMobile"_s).toBool());
  const QRect panel = layer(shot, u"sidePanel"_s);
  ASSERT_FALSE(panel.isEmpty());
  EXPECT_EQ(panel.width(), 280);
  EXPECT_EQ(panel.right() + 1, 1000);
  const QRect session = layer(shot, u"session"_s);
  // The session area gives up the panel's width: 1000 - 280 = 720.
  EXPECT_EQ(session.width(), 720);
  EXPECT_EQ(countPixels(shot.picture, isSessionPicture, panel), 0) << "the picture stays left of the panel";
  EXPECT_TRUE(layer(shot, u"toolbar"_s).isEmpty()) << "the panel stands for the floating toolbar";
}

TEST_F(RdSessionScreenTest, AnAndroidHostShowsItsBarAtTheBottomAndNoneWhileWatching) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"android"_s, true);
  const QRect bar = layer(shot, u"bottomBar"_s);
  ASSERT_FALSE(bar.isEmpty());
  EXPECT_EQ(bar.size(), QSize(320, 40));
  EXPECT_EQ(bar.bottom() + 1, 640);
  const QRect session = layer(shot, u"session"_s);
  EXPECT_NEAR(bar.center().x(), session.center().x(), 2);
  // Each third of the bar holds its glyph (home, background apps, back), inked apart from the bar.
  const QRgb barColour = vn::test::dominantColor(shot.picture, bar);
  // Ink is judged by its grey distance from the bar's dominant colour, so glyphs lighter or darker
  // than the bar both count.
  const auto glyph = [barColour](QRgb p) { return std::abs(qGray(p) - qGray(barColour)) > 60; };
  QList<QImage> glyphs;
  for (int third = 0; third < 3; ++third) {
    // The bar has a 16-pixel margin at both ends. At 320 wide that leaves 288, so the buttons are
    // 96 wide and start 16, 112 and 208 pixels from the bar's left. The product is taken before
    // the division by 3.
    const QRect button(bar.x() + 16 + third * (bar.width() - 32) / 3, bar.y(), (bar.width() - 32) / 3, bar.height());
    // A 17 x 17 square reaches 8 pixels to each side of the centre pixel. The copies all have this
    // size, so the comparisons below can differ only in their pixels.
    const QRect middle(button.center() - QPoint(8, 8), QSize(17, 17));
    EXPECT_GT(countPixels(shot.picture, glyph, middle), 12) << third;
    glyphs << shot.picture.copy(middle);
  }
  // Three different drawings, not the same stand-in box three times.
  EXPECT_NE(glyphs[0], glyphs[1]);
  EXPECT_NE(glyphs[1], glyphs[2]);
  EXPECT_NE(glyphs[0], glyphs[2]);

  const Shot watching = photograph(u"androidWatch"_s, true);
  EXPECT_TRUE(layer(watching, u"bottomBar"_s).isEmpty());
  // Watching takes away the navigation bar but not the side panel of a mobile host.
  EXPECT_FALSE(layer(watching, u"sidePanel"_s).isEmpty());
}

TEST_F(RdSessionScreenTest, AKvmHostWithoutSignalShowsNoDisplayAndWaitsAfterWakeUp) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"kvm"_s, false);
  ASSERT_TRUE(shot.report.value(u"noSignal"_s).toBool());
  const QRect view = layer(shot, u"noSignalView"_s);
  ASSERT_FALSE(view.isEmpty());
  EXPECT_EQ(countPixels(shot.picture, isSessionPicture, view), 0) << "the no-signal view covers the picture";
  EXPECT_TRUE(layer(shot, u"wakeUpView"_s).isEmpty());

  // The scene is photographed afresh in its own state, in which the wake-up link is activated
  // before the report is printed.
  const Shot waking = photograph(u"kvmWake"_s, false);
  EXPECT_TRUE(layer(waking, u"noSignalView"_s).isEmpty());
  EXPECT_FALSE(layer(waking, u"wakeUpView"_s).isEmpty());
}

// The tab's display menu open at x 900: the toolbar's sub-menu panel over the session, as far right
// as a 288 panel leaves room for, its rows inked on its surface.
TEST_F(RdSessionScreenTest, TheOpenDisplayMenuShowsItsSubMenuPanelUnderTheItem) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"subMenu"_s, true);
  const QRect session = layer(shot, u"session"_s);
  const QRect panelLayer = layer(shot, u"subMenuLayer"_s);
  const QRect panel = layer(shot, u"subMenuPanel"_s);
  ASSERT_FALSE(panel.isEmpty());
  // The layer spans the whole session area and the panel is placed inside it, so the offsets below
  // are measured from the session's corner.
  EXPECT_EQ(panelLayer, session);
  // A 288-wide panel starting at x 900 would end at 1188, past the 1000-pixel edge, so it is held
  // back to 712.
  EXPECT_EQ(panel.left() - session.left(), session.width() - 288);
  EXPECT_EQ(panel.top(), session.top());
  EXPECT_GT(panel.height(), 3 * 18);
  // The 4-pixel inset leaves out the panel's border and corners, where the picture may show
  // through.
  EXPECT_LT(countPixels(shot.picture, isSessionPicture, panel.adjusted(4, 4, -4, -4)), panel.width() * panel.height() / 10);
  const QColor surface = QColor::fromRgb(vn::test::dominantColor(shot.picture, panel.adjusted(4, 4, -4, -4)));
  // The pixel side is a weighted grey and the surface side is HSL lightness. The two agree for
  // neutral colours and drift apart for strongly tinted ones, which matters if the panel's surface
  // colour changes.
  const auto ink = [&surface](QRgb p) { return std::abs(qGray(p) - surface.lightness()) > 90; };
  EXPECT_GT(countPixels(shot.picture, ink, panel.adjusted(8, 8, -8, -8)), 150);
}

}  // namespace

