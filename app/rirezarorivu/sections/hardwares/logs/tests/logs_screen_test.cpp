// The log pages photographed under a virtual display, light and dark: the switch log with its
// year and day headings, the alarm log with danger dots, the empty log, and the electricity page's
// switch and alarm previews.

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Green has to stand well above both other channels, so greys, white and pale tints do not count.
bool isGreen(QRgb p) { return qGreen(p) > 140 && qRed(p) < 60 && qBlue(p) < 90; }
// The brand's blue of the bars and the voltage line, with the line's smoothed edges.
bool isLogsBrandBlue(QRgb p) { return qBlue(p) > 150 && qBlue(p) - qRed(p) > 70 && qBlue(p) - qGreen(p) > 40; }
// The lower bound on blue keeps pure red out: (255, 0, 0) fails and (230, 50, 90) passes.
bool isDanger(QRgb p) { return qRed(p) > 190 && qGreen(p) < 90 && qBlue(p) > 60 && qBlue(p) < 130; }

// Runs the scene program once for each picture and checks it twice over, by the values in its
// report and by counting pixels in the areas the report gives. The window title has to equal the
// one the scene sets, and a test names the state without its scheme.
class LogsScreenTest : public vn::test::ThemedSceneTest {
 protected:
  LogsScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_LOGS_SCENE_PATH), "VN_LOGS_STATE", u"vn-logs-scene"_s, u"LogsScreenTest_"_s}) {}
  // The brand-blue ink (bars, the voltage line) of each chart view the scene reports, in order.
  static QList<qsizetype> chartInk(const vn::test::SceneShot& shot) {
    // Keeps the order of the report, so first() is the first chart view the scene listed.
    QList<qsizetype> ink;
    for (const QJsonValue& area : shot.report.value(u"charts"_s).toArray()) {
      ink << countPixels(shot.picture, isLogsBrandBlue, rectFromReport(area.toObject()));
    }
    return ink;
  }
};

TEST_P(LogsScreenTest, TheSwitchLogWithItsHeadings) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"switchlog"_s);
  ASSERT_FALSE(shot.picture.isNull());
  // The scripted log has 45 entries, but nothing scrolls the list here, so the second page is not
  // asked for.
  EXPECT_EQ(shot.report.value(u"entries"_s).toInt(), 20) << "the first page";
  EXPECT_GE(shot.report.value(u"yearHeadings"_s).toInt(), 1);
  // The newest scripted entry has index 2 and status 0, hence outlet 3 and off.
  EXPECT_EQ(shot.report.value(u"firstText"_s).toString(), u" (S3) Off"_s);
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  ASSERT_TRUE(card.isValid());
  EXPECT_EQ(card.left(), 16);
  // The card keeps 16 pixels free on both sides: 360 - 32 = 328.
  EXPECT_EQ(card.width(), 360 - 32);
  EXPECT_GT(ink(shot, "card"), 2000) << "headings, names, texts and times";
  EXPECT_GT(countPixels(shot.picture, isGreen, card), 20) << "the dots of entries switched on";
  const QRect first = rectFromReport(shot.report.value(u"firstRow"_s).toObject());
  EXPECT_GT(ink(shot, "firstRow"), 150) << "day, month and the first entry";
  // The first row also carries the headings, so it must be taller than 91 pixels; an entry drawn
  // without them would fall short.
  EXPECT_GT(first.height(), 24 + 38 + 30 - 1);
}

TEST_P(LogsScreenTest, TheAlarmLogHasDangerDots) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"alarmlog"_s);
  EXPECT_EQ(shot.report.value(u"entries"_s).toInt(), 9);
  EXPECT_EQ(shot.report.value(u"firstText"_s).toString(), u"Above 1100 W"_s);
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  // 90 pixels over the whole card, ten for each of the nine entries. It is a total and does not
  // prove that each dot is there.
  EXPECT_GT(countPixels(shot.picture, isDanger, card), 9 * 10) << "a red dot on every entry";
  // Five of the nine alarms have trigger type 1, so this also shows that such entries do not get
  // the green dot of a switch.
  EXPECT_EQ(countPixels(shot.picture, isGreen, card), 0);
  EXPECT_GT(ink(shot, "card"), 1000);
}

TEST_P(LogsScreenTest, AnEmptyLogShowsThePictureAndNoData) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"empty"_s);
  EXPECT_EQ(shot.report.value(u"entries"_s).toInt(), 0);
  const QRect empty = rectFromReport(shot.report.value(u"empty"_s).toObject());
  ASSERT_TRUE(empty.isValid()) << "the empty placeholder is shown";
  // A band 100 pixels high that starts 150 below the top of the placeholder, so the text under the
  // picture is not counted with it.
  const QRect picture(empty.left(), empty.top() + 150, empty.width(), 100);
  // Blue is compared with red and not with a fixed level, so the same check works on the light and
  // the dark background.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > qRed(p) + 40; }, picture), 300)
      << "the blue box picture";
  EXPECT_GT(ink(shot, "empty"), 40) << "No Data";
}

TEST_P(LogsScreenTest, TheElectricityPagesPreviews) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"statistics"_s);
  EXPECT_TRUE(shot.report.value(u"switchPreviewHasEntry"_s).toBool());
  EXPECT_TRUE(shot.report.value(u"alarmPreviewHasEntry"_s).toBool());
  const QRect switches = rectFromReport(shot.report.value(u"switchPreview"_s).toObject());
  const QRect alarms = rectFromReport(shot.report.value(u"alarmPreview"_s).toObject());
  ASSERT_TRUE(switches.isValid() && alarms.isValid());
  // Both areas were measured after the same scrolling, so their order holds even if one of them
  // lies partly outside the window.
  EXPECT_GT(alarms.top(), switches.bottom()) << "the alarm card follows the switch card";
  EXPECT_GT(ink(shot, "switchPreview"), 300) << "the header, the year, the day and the entry";
  EXPECT_GT(countPixels(shot.picture, isDanger, alarms), 10) << "the alarm's dot";
  EXPECT_TRUE(shot.report.value(u"chartKinds"_s).toArray().contains(u"week"_s)) << "the weekly chart was drawn";
}

TEST_P(LogsScreenTest, TheLogQueryOnAnOutletTab) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"logquery"_s);
  EXPECT_TRUE(shot.report.value(u"alarmPreviewHasEntry"_s).toBool());
  EXPECT_TRUE(shot.report.value(u"switchPreviewHasEntry"_s).toBool());
  const QRect bar = rectFromReport(shot.report.value(u"tabBar"_s).toObject());
  ASSERT_TRUE(bar.isValid());
  EXPECT_EQ(bar.height(), 34);
  EXPECT_GT(ink(shot, "tabBar"), 60) << "All logs and the outlet labels";
  const QRect alarms = rectFromReport(shot.report.value(u"alarmPreview"_s).toObject());
  // The nine scripted alarms are more than the preview shows, so the bound is 20 pixels, ten for
  // each of two dots.
  EXPECT_GT(countPixels(shot.picture, isDanger, alarms), 2 * 10) << "two alarm dots";
  EXPECT_GT(ink(shot, "switchPreview"), 200) << "the header and two switches";
}

TEST_P(LogsScreenTest, APdusElectricityTabs) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto whole = shoot(u"pdu0"_s);
  EXPECT_EQ(whole.report.value(u"consumption"_s).toString(), u"12.34"_s);
  const QJsonArray rows = whole.report.value(u"rows"_s).toArray();
  // The live power of 320'000 thousandths is shown in whole watts.
  EXPECT_TRUE(rows.contains(u"Current Power (W)=320"_s));
  // Nine times on and six times off are added up.
  EXPECT_TRUE(rows.contains(u"Today's Switch Count=15"_s));
  EXPECT_EQ(rectFromReport(whole.report.value(u"tabBar"_s).toObject()).height(), 34);
  EXPECT_GT(ink(whole, "tabBar"), 60) << "Total energy and S1 to S8";
  EXPECT_GT(ink(whole, "overview"), 800) << "the consumption and five rows";
  EXPECT_TRUE(rectFromReport(whole.report.value(u"voltageCard"_s).toObject()).isValid()) << "Voltage log";
  const QJsonArray wholeKinds = whole.report.value(u"chartKinds"_s).toArray();
  EXPECT_TRUE(wholeKinds.contains(u"voltage"_s) && wholeKinds.contains(u"week"_s)) << "both charts of the tab";
  const QList<qsizetype> wholeInk = chartInk(whole);
  ASSERT_FALSE(wholeInk.isEmpty());
  // The voltage card's view comes first in the report and the weekly chart second. A thin line
  // leaves far less ink than bars, hence the low bound.
  EXPECT_GT(wholeInk.first(), 120) << "the voltage line in the card";

  const auto outlet = shoot(u"pdu3"_s);
  EXPECT_EQ(outlet.report.value(u"consumption"_s).toString(), u"1.5"_s);
  // The outlet's own power of 42 takes the place of the device's 320, which shows that the tab
  // reads the outlet's state.
  EXPECT_TRUE(outlet.report.value(u"rows"_s).toArray().contains(u"Current Power (W)=42"_s));
  EXPECT_TRUE(outlet.report.value(u"rows"_s).toArray().contains(u"Current Current (mA)=2"_s));
  // The scene wrote an empty object for the missing card, and that reads as an invalid rectangle.
  EXPECT_FALSE(rectFromReport(outlet.report.value(u"voltageCard"_s).toObject()).isValid()) << "no voltage log";
  EXPECT_GT(ink(outlet, "overview"), 600);
  const QList<qsizetype> outletInk = chartInk(outlet);
  ASSERT_EQ(outletInk.size(), 1) << "only the outlet's weekly chart";
  EXPECT_GT(outletInk.first(), 2000) << "its bars";
}

TEST_P(LogsScreenTest, TheDetailedChartAndTheVoltageLogPages) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto detail = shoot(u"chartdetail"_s);
  // Compared as a whole array, so a second request or another kind of chart would fail as well.
  EXPECT_EQ(detail.report.value(u"chartKinds"_s).toArray(), QJsonArray{u"detail"_s});
  const QList<qsizetype> bars = chartInk(detail);
  ASSERT_EQ(bars.size(), 1);
  EXPECT_GT(bars.first(), 2000) << "thirty days of bars fill the page";
  const auto voltage = shoot(u"voltagelog"_s);
  EXPECT_EQ(voltage.report.value(u"chartKinds"_s).toArray(), QJsonArray{u"voltageLog"_s});
  const QList<qsizetype> line = chartInk(voltage);
  ASSERT_EQ(line.size(), 1);
  EXPECT_GT(line.first(), 300) << "a day's voltage line";
}

// Each test above runs once with "light" and once with "dark", and the scheme ends the test's
// name.
INSTANTIATE_TEST_SUITE_P(Schemes, LogsScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
