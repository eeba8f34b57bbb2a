// The electric protection page photographed under a virtual display, light and dark: both tab
// layouts and each tab, the four threshold editors, the trigger-mode dialog, both power-off
// questions, the range refusal, the power editor, the empty list and an editor mid-slide.

#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Checks pictures of a scene program against the JSON report it prints with them, under a light
// and a dark scheme. A test names a state, shoot() returns the picture and the report, and the
// assertions read texts and rectangles from the report and count pixels in the picture. The report
// shows what the widgets hold, the pixel counts show that something was really painted there. The
// tests with several states walk a table, where a failed ASSERT ends the remaining rows and a
// failed EXPECT lets them go on.
class ElectricProtectionScreenTest : public vn::test::ThemedSceneTest {
 protected:
  ElectricProtectionScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_PROTECTION_SCENE_PATH), "VN_PROTECTION_STATE",
                         u"vn-electric-protection-scene"_s, u"ElectricProtectionScreenTest_"_s}) {}
  // A missing key gives an empty list, because toArray() of a value that is no array is empty, so
  // a contains() check on it fails instead of crashing.
  static QStringList strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) list << entry.toString();
    return list;
  }
  // Keeps report order within the chosen half. Calling it with true and then with false covers the
  // whole tab bar.
  static QStringList selectedTabs(const QJsonObject& report, bool selected) {
    QStringList titles;
    for (const QJsonValue& tab : report.value(u"tabs"_s).toArray()) {
      if (tab.toObject().value(u"selected"_s).toBool() == selected) titles << tab.toObject().value(u"title"_s).toString();
    }
    return titles;
  }
  // Needs strong blue, little red and a middling green. (64, 128, 255) passes, while white fails
  // on red, pure blue (0, 0, 255) fails on green being too low and cyan fails on it being too
  // high.
  static bool isBlue(QRgb p) { return qBlue(p) > 180 && qRed(p) < 120 && qGreen(p) > 80 && qGreen(p) < 170; }
};

TEST_P(ElectricProtectionScreenTest, EachTabOfBothLayouts) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const struct {
    const char* state;
    QStringList tabs;
    const char* selected;
    QStringList wanted;
  } rows[] = {
      {"pdu", {u"Voltage protection"_s, u"Power protection"_s}, "Voltage protection",
       {u"Low voltage protection"_s, u"Min voltage"_s, u"190V"_s, u"High voltage protection"_s, u"240V"_s}},
      {"pduPower", {u"Voltage protection"_s, u"Power protection"_s}, "Power protection",
       {u"800W Total power protection · Alarm"_s}},
      {"strip", {u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}, "Power protection",
       {u"1000W Total power protection · Auto power off"_s}},
      {"stripCurrent", {u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}, "Current protection",
       {u"Low current protection"_s, u"0A"_s, u"High current protection"_s, u"8A"_s}},
      {"stripVoltage", {u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}, "Voltage protection",
       {u"200V"_s, u"240V"_s}},
      {"empty", {u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}, "Power protection",
       {u"No power protection configured"_s}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    const auto shot = shoot(QString::fromLatin1(row.state));
    ASSERT_FALSE(shot.picture.isNull());
    // The selected title comes first here, so the bar's order is lost. Both lists are sorted to
    // compare the set of titles, and the order itself is compared in the widget tests through
    // headerTitles().
    QStringList all = selectedTabs(shot.report, true) + selectedTabs(shot.report, false);
    all.sort();
    QStringList expected = row.tabs;
    expected.sort();
    EXPECT_EQ(all, expected);
    // Comparing with a one-entry list also fails when two tabs claim to be selected or none does.
    EXPECT_EQ(selectedTabs(shot.report, true), QStringList{QString::fromUtf8(row.selected)});
    const QStringList texts = strings(shot.report.value(u"texts"_s));
    for (const QString& wanted : row.wanted) {
      EXPECT_TRUE(texts.contains(wanted)) << wanted.toStdString() << " in " << texts.join(u'|').toStdString();
    }
    EXPECT_GT(ink(shot, "page"), 500) << "the texts of the page";
  }
}

TEST_P(ElectricProtectionScreenTest, TheFourThresholdEditorsAndThePowerEditor) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const struct {
    const char* state;
    const char* title;
    const char* notice;
    const char* first;
    const char* last;
  } rows[] = {
      {"editLowerVdc", "Low voltage protection", "When voltage ≤190V, Alarm automatically", "90V", "230V"},
      {"editUpperVdc", "High voltage protection", "When voltage ≥240V, Alarm automatically", "200V", "240V"},
      {"editLowerCur", "Low current protection", "When current ≤0A, Alarm automatically", "0A", "7A"},
      {"editUpperCur", "High current protection", "When current ≥8A, Alarm automatically", "1A", "9A"},
      {"powerEdit", "Edit total power protection", "When power reaches 1000W, Power off automatically", "", ""},
  };
  // The wheel ends agree with the default limits. For current, the lower wheel stops at 7A, one
  // below the upper limit of 8A, and the upper wheel starts at 1A, one above the lower limit of
  // 0A.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    const auto shot = shoot(QString::fromLatin1(row.state));
    ASSERT_FALSE(shot.picture.isNull());
    const QStringList texts = strings(shot.report.value(u"texts"_s));
    EXPECT_TRUE(texts.contains(QString::fromUtf8(row.title))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Trigger"_s));
    EXPECT_EQ(shot.report.value(u"notice"_s).toString(), QString::fromUtf8(row.notice));
    // The power editor's row leaves both ends empty, which skips this check, since the first
    // character is then the terminating zero.
    if (*row.first) {
      EXPECT_EQ(shot.report.value(u"firstRow"_s).toString(), QString::fromUtf8(row.first));
      EXPECT_EQ(shot.report.value(u"lastRow"_s).toString(), QString::fromUtf8(row.last));
    }
    // The default of -1 keeps a missing key from passing as 0, the very value that means fully
    // slid in.
    EXPECT_EQ(shot.report.value(u"stackedLeft"_s).toInt(-1), 0) << "slid all the way in";
    // Counting inside the wheel's rectangle alone keeps accent-coloured parts elsewhere on the
    // page from satisfying the check.
    const QRect wheel = rectFromReport(shot.report.value(u"wheel"_s).toObject());
    EXPECT_GT(countPixels(shot.picture, isBlue, wheel), 30) << "the chosen row in the accent colour";
    // The rows around it fade with their distance: anything well off the page counts.
    const auto faded = [this](QRgb p) { return !isBlue(p) && (dark() ? qGray(p) > 90 : qGray(p) < 200); };
    EXPECT_GT(countPixels(shot.picture, faded, wheel), 40) << "the rows around it";
    EXPECT_GT(ink(shot, "stacked"), 800);
  }
}

TEST_P(ElectricProtectionScreenTest, TheTriggerDialogTheQuestionsAndTheRangeRefusal) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const struct {
    const char* state;
    QStringList wanted;
  } rows[] = {
      {"trigger", {u"Trigger mode"_s, u"Alarm"_s, u"Power off"_s}},
      {"confirmVdc",
       {u"Tip"_s, u"When voltage is below 190V, power will be turned off automatically. Continue?"_s, u"Cancel"_s,
        u"Continue"_s}},
      {"confirmPower",
       {u"Tip"_s, u"When power reaches 1000W, power will be turned off automatically. Continue?"_s, u"Cancel"_s,
        u"Continue"_s}},
      {"range", {u"Voltage too high"_s, u"Voltage must be ≤ high voltage protection value (240V)"_s, u"Acknowledged"_s}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    const auto shot = shoot(QString::fromLatin1(row.state));
    ASSERT_FALSE(shot.picture.isNull());
    const QStringList dialog = strings(shot.report.value(u"dialogTexts"_s));
    for (const QString& wanted : row.wanted) {
      EXPECT_TRUE(dialog.contains(wanted)) << wanted.toStdString() << " in " << dialog.join(u'|').toStdString();
    }
    // The dialog opens on the mode the record already holds, which is Alarm by default, so a
    // choice is marked before anything is clicked.
    if (QByteArray(row.state) == "trigger") {
      EXPECT_EQ(shot.report.value(u"selectedOption"_s).toString(), u"Alarm"_s);
    }
    EXPECT_GT(ink(shot, "dialog"), 200);
  }
}

TEST_P(ElectricProtectionScreenTest, AnEditorMidSlideLeavesThePageShowingBesideIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"midSlide"_s);
  ASSERT_FALSE(shot.picture.isNull());
  // A missing key reads as -1 and fails the first comparison below. The two comparisons together
  // demand a position strictly between fully in at 0 and fully out at the page's width.
  const int left = shot.report.value(u"stackedLeft"_s).toInt(-1);
  const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
  EXPECT_GT(left, 0);
  EXPECT_LT(left, page.width());
  // The page's own header shows left of the editor.
  EXPECT_GT(ink(shot, "page"), 1000);
}

// The generator turns the scheme into the test's name, so a case ends in /light or /dark and can
// be filtered by it. The parameter must stay free of characters that GoogleTest forbids in names,
// such as the hyphen.
INSTANTIATE_TEST_SUITE_P(Schemes, ElectricProtectionScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
