// The single-host view and the bind guide under a virtual display: the column of 532 (444 at 700,
// 490 with a side panel) with the header, the 240-high preview and the feature grid, the two ad
// slots 82 from the top at most 112 wide, the offline tips and the guide's picture and buttons,
// each drawn inside the window with ink of its own.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

// The limit of 230 rather than 255 lets the softened edges of white letters count too.
bool white(QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; }
// Compares blue with red only, so light and dark blues both count, while greys, with equal
// channels, and pure white do not.
bool blueish(QRgb p) { return qBlue(p) > qRed(p) + 60; }

// Each test has its own virtual display and starts the scene program on it, so the tests share no
// window or process. They begin by checking that the display has a name, since nothing after that
// could succeed without one.
class SingleDeviceScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot shoot(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_SINGLE_DEVICE_SCENE_PATH), "VN_SINGLE_DEVICE_STATE", state,
        u"vn-single-device-scene"_s, [](const QImage& picture) { return countPixels(picture, blueish) > 2000; },
        u"SingleDeviceScreenTest_"_s + state);
  }
  // Each entry lies inside the window and shows ink of `match`.
  static void drawn(const vn::test::SceneShot& shot, const QJsonArray& entries, const std::function<bool(QRgb)>& match) {
    const QRect window(QPoint(0, 0), shot.picture.size());
    for (const QJsonValue& value : entries) {
      // Two checks per entry: the whole rectangle lies within the photographed window, and more
      // than 10 matching pixels lie in it. The first catches a clipped widget, the second one that
      // has a place in the layout but painted no text.
      const QRect area = rectFromReport(value.toObject());
      const std::string name = value.toObject().value(u"text"_s).toString().toStdString();
      EXPECT_TRUE(window.contains(area)) << name << " is cut";
      EXPECT_GT(countPixels(shot.picture, match, area), 10) << name << " has no text";
    }
  }

  vn::test::VirtualDisplay display;
};

// One scene state with the numbers expected from it. `ads` is false only for the side panel, where
// the view drops both slots.
struct Layout {
  const char* state;
  int windowWidth;
  int column;
  bool ads;
};

class SingleDeviceWidthScreenTest : public SingleDeviceScreenTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(SingleDeviceWidthScreenTest, TheColumnItsPartsAndTheAdSlots) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Layout layout = GetParam();
  const vn::test::SceneShot shot = shoot(QString::fromLatin1(layout.state));
  ASSERT_FALSE(shot.picture.isNull());
  EXPECT_EQ(shot.picture.width(), layout.windowWidth);
  const QJsonObject single = shot.report.value(u"single"_s).toObject();
  const QRect column = rectFromReport(single.value(u"column"_s).toObject());
  EXPECT_EQ(column.width(), layout.column);
  // Twice the left margin plus the column must give the window: 1000 - 532 leaves 234 on each
  // side, and 2 * 234 + 532 = 1000. One pixel of slack covers an odd remainder.
  EXPECT_NEAR(column.x() * 2 + column.width(), layout.windowWidth, 1) << "centred";
  const QRect header = rectFromReport(single.value(u"header"_s).toObject());
  const QRect preview = rectFromReport(single.value(u"preview"_s).toObject());
  const QRect grid = rectFromReport(single.value(u"grid"_s).toObject());
  EXPECT_EQ(header.y(), 4);
  // The preview widget contains its 24 of space above the 240-high card, so the card's height
  // alone would not match.
  EXPECT_EQ(preview.height(), 240 + 24);
  EXPECT_EQ(preview.y(), header.bottom() + 1);
  // QRect::bottom() is y + height - 1, hence the + 1 to reach the first row below; the 24 is the
  // gap before the grid.
  EXPECT_EQ(grid.y(), preview.bottom() + 1 + 24);
  // Asks for 200 rows' worth of blue out of the 264 in the area: at 532 wide that is 106400
  // pixels. The rest is left for the space above the card, its tiles and their text.
  EXPECT_GT(countPixels(shot.picture, blueish, preview), preview.width() * 200) << "the blue online gradient";

  const QJsonObject name = single.value(u"name"_s).toObject();
  EXPECT_EQ(name.value(u"text"_s).toString(), u"studio"_s);
  const bool dark = QString::fromLatin1(layout.state) == u"dark"_s;
  // The name is light on dark or dark on light, so the look decides which end of the grey scale
  // counts as ink.
  drawn(shot, QJsonArray{name}, [dark](QRgb p) { return dark ? qGray(p) > 150 : qGray(p) < 120; });
  const QJsonArray tiles = single.value(u"tiles"_s).toArray();
  // The first two come from the scene's pluginList hook and sit on the preview, the other three
  // from supportPluginList and sit in the grid.
  EXPECT_EQ(texts(tiles), (QStringList{u"Remote Desktop"_s, u"Desktop Watching"_s, u"Remote Camera"_s,
                                       u"Remote File"_s, u"Remote CMD"_s}));
  for (const QJsonValue& tile : tiles) {
    const QRect area = rectFromReport(tile.toObject());
    // A tile that starts inside the preview must be wholly in the window. A tile elsewhere passes
    // either way, so a grid wider than a narrow column is accepted.
    EXPECT_TRUE(QRect(QPoint(0, 0), shot.picture.size()).contains(area) || !preview.contains(area.topLeft()))
        << tile.toObject().value(u"text"_s).toString().toStdString();
  }
  // Only the two desktop tiles, which carry white text on the card, are checked for ink.
  drawn(shot, QJsonArray{tiles.at(0), tiles.at(1)}, white);

  if (layout.ads) {
    for (const char* side : {"leftAd", "rightAd"}) {
      const QRect ad = rectFromReport(single.value(QString::fromLatin1(side)).toObject());
      EXPECT_EQ(ad.y(), 82) << side;
      EXPECT_LE(ad.width(), 112) << side;
      // The slot is 7 wide to 15 high: at the full 112 it is 240 high, the height of the preview
      // card. The tolerance absorbs the rounding of the width to whole pixels.
      EXPECT_NEAR(ad.height(), ad.width() * 15.0 / 7.0, 1.5) << side;
      // More than half of the box must be the ad's fill, which leaves room for the black title.
      EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 230 && qBlue(p) < 40; }, ad),
                ad.width() * ad.height() / 2)
          << side << " is drawn";
    }
    // Both sides keep 15 between column and ad. The + 1 again makes up for QRect::right() being
    // the last column inside the rectangle.
    EXPECT_EQ(rectFromReport(single.value(u"rightAd"_s).toObject()).x(), column.right() + 1 + 15);
    EXPECT_EQ(rectFromReport(single.value(u"leftAd"_s).toObject()).right() + 1 + 15, column.x());
  } else {
    EXPECT_FALSE(single.contains(u"leftAd"_s));
    EXPECT_FALSE(single.contains(u"rightAd"_s));
  }
}

// The state's name becomes the test's suffix, so it has to be made of letters, digits or
// underscores and be unique among these values.
INSTANTIATE_TEST_SUITE_P(Widths, SingleDeviceWidthScreenTest,
                         ::testing::Values(Layout{"wide", 1000, 532, true}, Layout{"narrow", 700, 444, true},
                                           Layout{"panel", 1000, 490, false}, Layout{"dark", 1000, 532, true}),
                         [](const auto& info) { return std::string(info.param.state); });

TEST_F(SingleDeviceScreenTest, AnOfflineKvmHostShowsTheGreyCardWithItsTwoTipsAndNoGrid) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_SINGLE_DEVICE_SCENE_PATH), "VN_SINGLE_DEVICE_STATE", u"offline"_s,
      u"vn-single-device-scene"_s, [](const QImage& picture) { return countPixels(picture, white) > 200; },
      u"SingleDeviceScreenTest_offline"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonObject single = shot.report.value(u"single"_s).toObject();
  // An empty object means that the grid was not built or is hidden, as areaOf() writes both alike.
  EXPECT_TRUE(single.value(u"grid"_s).toObject().isEmpty());
  const QJsonArray tips = single.value(u"tips"_s).toArray();
  EXPECT_EQ(texts(tips), (QStringList{u"Smart device offline"_s, u"Check cable and network"_s}));
  drawn(shot, tips, white);
  const QRect preview = rectFromReport(single.value(u"preview"_s).toObject());
  // At most ten rows' worth of blue may appear, against more than 200 for an online host, so a few
  // tinted pixels do no harm.
  EXPECT_LT(countPixels(shot.picture, blueish, preview), preview.width() * 10) << "grey, not blue";
}

// The host's extended screen: starting, the whole view lies under the overlay with its bubble;
// serving, the preview holds the card with its state, the display-settings hint and the red End.
TEST_F(SingleDeviceScreenTest, TheExtendedScreenStartingUnderItsOverlayAndServingWithItsCard) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot starting = shoot(u"starting"_s);
  const QRect overlay = rectFromReport(starting.report.value(u"loading"_s).toObject());
  ASSERT_TRUE(overlay.isValid()) << "the overlay shows";
  EXPECT_EQ(overlay, rectFromReport(starting.report.value(u"view"_s).toObject())) << "it covers the whole view";
  EXPECT_EQ(starting.report.value(u"loadingText"_s).toString(), u"Starting extended display..."_s);
  // A box of 120 by 24 around the overlay's centre has 2880 pixels; more than 200 white ones there
  // show the bubble's text is in the middle.
  EXPECT_GT(countPixels(starting.picture, white, QRect(overlay.center() - QPoint(60, 12), QSize(120, 24))), 200)
      << "the bubble in the middle";

  const vn::test::SceneShot serving = shoot(u"serving"_s);
  const QString shown = serving.report.value(u"texts"_s).toString();
  EXPECT_TRUE(shown.contains(u"Working as extended display..."_s)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"Display Settings"_s)) << shown.toStdString();
  const QRect end = rectFromReport(serving.report.value(u"end"_s).toObject());
  ASSERT_TRUE(end.isValid() && QRect(QPoint(0, 0), serving.picture.size()).contains(end));
  // The limits describe a red range instead of one colour, so smoothed edges still count.
  EXPECT_GT(countPixels(serving.picture, [](QRgb p) { return qRed(p) > 190 && qGreen(p) < 120 && qBlue(p) < 130; }, end),
            300)
      << "the red End button";
}

TEST_F(SingleDeviceScreenTest, TheBindGuideShowsItsPictureHintAndButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = shoot(u"guide"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonArray buttons = shot.report.value(u"buttons"_s).toArray();
  EXPECT_EQ(texts(buttons), (QStringList{u"View List"_s, u"Refresh"_s}));
  for (const QJsonValue& button : buttons) EXPECT_EQ(rectFromReport(button.toObject()).height(), 44);
  // The first button has white text on its fill and the second dark text on a light one, so each
  // is checked with its own ink.
  drawn(shot, QJsonArray{buttons.at(0)}, white);
  drawn(shot, QJsonArray{buttons.at(1)}, [](QRgb p) { return qGray(p) < 120; });
  const QRect picture = rectFromReport(shot.report.value(u"picture"_s).toObject());
  EXPECT_EQ(picture.size(), QSize(160, 160));
  EXPECT_GT(countPixels(shot.picture, blueish, picture), 2000) << "the picture is drawn";
  const QRect first = rectFromReport(shot.report.value(u"first"_s).toObject());
  const QRect second = rectFromReport(shot.report.value(u"second"_s).toObject());
  // bottom() is the last row inside the rectangle, so these two comparisons allow the parts to
  // share at most one row, while keeping picture, first line and second line in that order from
  // top to bottom.
  EXPECT_GE(first.y(), picture.bottom());
  EXPECT_GE(second.y(), first.bottom());
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 120; }, first), 30);
  EXPECT_GT(countPixels(shot.picture, blueish, second), 20) << "the blue link";
  // Bounds the gap from above only: the first button starts less than 40 below the second line.
  EXPECT_LT(rectFromReport(buttons.at(0).toObject()).y() - second.bottom(), 40);
}

}  // namespace
