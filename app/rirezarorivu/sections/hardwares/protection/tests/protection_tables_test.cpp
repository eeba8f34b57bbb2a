// The wheels of the threshold and power-rule editors as tables: start, end, step, the row a
// stored value opens at and the value a row stands for; and the tabs each model shows.

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "l10n_locale.h"
#include "l10n.h"
#include "localization_scope.h"
#include "protection_tables.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using namespace electric_protection;

namespace {

// Sets just the two limits and leaves the record's other fields at their defaults, since the wheel
// cases below vary nothing else.
PduThresholdProtect limits(qint64 lower, qint64 upper) {
  PduThresholdProtect record;
  record.lowerLimit = lower;
  record.upperLimit = upper;
  return record;
}

// A lower limit's wheel runs from the kind's floor (90 or 0) to one step below the upper limit; an
// upper limit's wheel runs from one step above the lower limit to the ceiling (240 or 9). Both
// ends are held to those bounds: an upper limit of 400 ends the wheel at 240, not 390, and a lower
// limit of -5 starts it at 0, not -4.
TEST(ProtectionWheelTest, EachLimitsWheelRunsBetweenItsBoundsAndTheOtherLimit) {
  using Kind = ElectricProtectThresholdKind;
  const struct {
    Kind kind;
    bool lower;
    qint64 lowerLimit, upperLimit;
    ProtectionWheel wheel;
  } rows[] = {
      {Kind::vdc, true, 190, 240, {90, 230, 10}},
      {Kind::vdc, false, 190, 240, {200, 240, 10}},
      {Kind::vdc, true, 190, 95, {90, 90, 10}},     // an upper limit too low still leaves one row
      {Kind::vdc, false, 245, 240, {240, 240, 10}},  // a lower limit too high likewise
      {Kind::vdc, true, 190, 400, {90, 240, 10}},
      {Kind::cur, true, 0, 8, {0, 7, 1}},
      {Kind::cur, false, 0, 8, {1, 9, 1}},
      {Kind::cur, true, 9, 0, {0, 0, 1}},
      {Kind::cur, false, 9, 8, {9, 9, 1}},
      {Kind::cur, false, -5, 8, {0, 9, 1}},
  };
  for (const auto& row : rows) {
    const ProtectionWheel wheel = thresholdWheel(row.kind, row.lower, limits(row.lowerLimit, row.upperLimit));
    EXPECT_EQ(wheel, row.wheel) << int(row.kind) << row.lower << " " << row.lowerLimit << "/" << row.upperLimit;
    // Even limits that contradict each other must leave a row, or the picker would have nothing to
    // open at.
    EXPECT_GE(wheel.rowCount(), 1);
  }
  EXPECT_EQ(thresholdWheel(Kind::vdc, true, limits(190, 240)).labels().join(u','),
            u"90,100,110,120,130,140,150,160,170,180,190,200,210,220,230"_s);
  EXPECT_EQ(thresholdWheel(Kind::cur, false, limits(0, 8)).labels().join(u','), u"1,2,3,4,5,6,7,8,9"_s);
}

// The row is the distance from the start divided by the step, rounded down: 195 gives (195 - 90) /
// 10 = 10, which shows 190.
TEST(ProtectionWheelTest, AStoredValueOpensAtItsRowOrTheNearestBelowHeldToTheWheel) {
  const ProtectionWheel voltage{90, 230, 10};
  const struct {
    qint64 value;
    int row;
    qint64 shown;
  } rows[] = {{190, 10, 190}, {195, 10, 190}, {90, 0, 90}, {85, 0, 90},   {0, 0, 90},
              {230, 14, 230}, {239, 14, 230}, {500, 14, 230}, {-40, 0, 90}};
  for (const auto& row : rows) {
    EXPECT_EQ(voltage.openingRow(row.value), row.row) << row.value;
    EXPECT_EQ(voltage.valueAt(voltage.openingRow(row.value)), row.shown) << row.value;
  }
  // A row outside the wheel is held to its first or last value as well.
  EXPECT_EQ(voltage.valueAt(-1), 90);
  EXPECT_EQ(voltage.valueAt(99), 230);
}

// Rows stand for 100 + 100 * row, so 850 opens at row 7 and shows 800, while 1500 is held to row
// 10.
TEST(ProtectionWheelTest, ThePowerWheelOpensAtTheHundredBelowHeldTo100Through1100) {
  EXPECT_EQ(powerProtectWattLabels().size(), 11);
  EXPECT_EQ(powerProtectWattLabels().first(), u"100"_s);
  EXPECT_EQ(powerProtectWattLabels().last(), u"1100"_s);
  const struct {
    qint64 power;
    int row;
  } rows[] = {{850, 7}, {800, 7}, {0, 0}, {50, 0}, {100, 0}, {199, 0}, {1100, 10}, {1500, 10}, {-300, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(powerPickerIndex(row.power), row.row) << row.power;
  }
  EXPECT_EQ(powerAtRow(7), 800);
  EXPECT_EQ(powerAtRow(0), 100);
  EXPECT_EQ(powerAtRow(10), 1100);
}

// The order counts too: without the current tab, voltage comes first. "j9" matches in lower case,
// and an empty model gets all three tabs.
TEST(ProtectionTabsTest, PdusThatConfigureTheirNetworkShowNoCurrentTab) {
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  const struct {
    const char* model;
    QStringList titles;
  } rows[] = {{"J9Pro", {u"Voltage protection"_s, u"Power protection"_s}},
              {"j9", {u"Voltage protection"_s, u"Power protection"_s}},
              {"J5Pro", {u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}},
              {"", {u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}}};
  for (const auto& row : rows) {
    WakeupDeviceItem device;
    device.model = QString::fromLatin1(row.model);
    QStringList titles;
    for (ElectricProtectTab tab : tabTypes(enableCurrentProtectionTab(device))) {
      titles << ElectricProtectTabTitle::title(tab, l10n());
    }
    EXPECT_EQ(titles, row.titles) << row.model;
  }
  // Type 2 cuts the power; the unknown types tried here read as an alarm.
  EXPECT_EQ(triggerTitle(2, l10n()), u"Power off"_s);
  for (qint64 type : {1, 0, 7, -1}) EXPECT_EQ(triggerTitle(type, l10n()), u"Alarm"_s);
}

}  // namespace
