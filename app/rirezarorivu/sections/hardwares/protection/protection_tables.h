#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "protect_records.h"

class AppLocalizations;
class WakeupDeviceItem;

// The tabs of the electric protection page, in this order.
enum class ElectricProtectTab { power, current, voltage };

namespace ElectricProtectTabTitle {
QString title(ElectricProtectTab tab, const AppLocalizations& texts);
}

// What a threshold editor hands back: the limit (action type 1 lower, 2 upper), the chosen value,
// hysteresis (always 0 from an editor), trigger type and the limit's switch as it was.
struct ElectricProtectThresholdEditResult {
  qint64 actionType = 1;
  qint64 value = 0;
  qint64 hysteresis = 0;
  qint64 triggerType = 1;
  bool on = false;

  bool operator==(const ElectricProtectThresholdEditResult&) const = default;
};

// Which threshold a wheel edits.
enum class ElectricProtectThresholdKind { vdc, cur };

// A wheel of whole values from `start` to `end`, both included, `step` apart. The list is never
// empty: the end is held at or above the start.
struct ProtectionWheel {
  qint64 start = 0;
  qint64 end = 0;
  qint64 step = 1;

  int rowCount() const;
  // The row a value opens at: (value - start) / step rounded towards zero, held to the rows there
  // are, so a value off the wheel (195 V) opens at the row below it.
  int openingRow(qint64 value) const;
  qint64 valueAt(int row) const;
  // The row texts, without the unit.
  QStringList labels() const;

  bool operator==(const ProtectionWheel&) const = default;
};

namespace electric_protection {

// Voltage: lower 90 .. upper-10, upper lower+10 .. 240, in tens; current: lower 0 .. upper-1,
// upper lower+1 .. 9, in ones. Each moving end is held to 90..240 (0..9).
ProtectionWheel thresholdWheel(ElectricProtectThresholdKind kind, bool lower, const PduThresholdProtect& record);
// The unit shown after a threshold: "V" or "A".
QString unitOf(ElectricProtectThresholdKind kind);

// The power rule's wheel: "100" .. "1100" in hundreds (_kPowerProtectWattLabels).
const QStringList& powerProtectWattLabels();
// The row a rule's wattage opens at: power / 100 - 1, held to 0..10.
int powerPickerIndex(qint64 power);
qint64 powerAtRow(int row);

// "Power off" for trigger type 2, "Alarm" for every other value.
QString triggerTitle(qint64 triggerType, const AppLocalizations& texts);

// PDUs that configure their network (J9, J9Pro) have no current tab.
bool enableCurrentProtectionTab(const WakeupDeviceItem& device);
// voltage, power without the current tab; power, current, voltage with it.
QList<ElectricProtectTab> tabTypes(bool currentTabEnabled);

}  // namespace electric_protection
