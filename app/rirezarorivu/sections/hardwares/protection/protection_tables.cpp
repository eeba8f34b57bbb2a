/*
 * The wheels, power rows, units and titles here turn protection records into what the electric
 * protection page and its editors show, and turn a chosen row back into a value. An editor builds
 * its voltage or current wheel from the opposite limit, opens it at the saved value's row and
 * reads the pick back by row number. Both directions clamp, so a stored value outside the range
 * still lands on a real row. Nothing is stored here apart from the watt labels, which are built
 * once.
 */
#include "protection_tables.h"

#include <algorithm>

#include "app_localizations.h"
#include "hardware_item_utils.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace ElectricProtectTabTitle {

QString title(ElectricProtectTab tab, const AppLocalizations& texts) {
  switch (tab) {
    case ElectricProtectTab::power:
      return texts.hwElectricProtectTabPower();
    case ElectricProtectTab::current:
      return texts.hwElectricProtectTabCurrent();
    case ElectricProtectTab::voltage:
      return texts.hwElectricProtectTabVoltage();
  }
  return {};
}

}  // namespace ElectricProtectTabTitle

int ProtectionWheel::rowCount() const {
  // One row is the least ever reported, which keeps the upper bound of the clamps below from
  // dropping under 0.
  if (step <= 0 || end < start) return 1;
  return static_cast<int>((end - start) / step) + 1;
}

int ProtectionWheel::openingRow(qint64 value) const {
  if (step <= 0) return 0;
  // Division in C++ rounds towards zero, as the row rule asks; a value below the start gives a
  // negative row, held to the first.
  const qint64 row = (value - start) / step;
  return static_cast<int>(std::clamp<qint64>(row, 0, rowCount() - 1));
}

qint64 ProtectionWheel::valueAt(int row) const {
  return start + static_cast<qint64>(std::clamp(row, 0, rowCount() - 1)) * step;
}

QStringList ProtectionWheel::labels() const {
  QStringList rows;
  for (int row = 0; row < rowCount(); ++row) rows << QString::number(valueAt(row));
  return rows;
}

namespace electric_protection {

ProtectionWheel thresholdWheel(ElectricProtectThresholdKind kind, bool lower, const PduThresholdProtect& record) {
  const bool vdc = kind == ElectricProtectThresholdKind::vdc;
  const qint64 least = vdc ? 90 : 0;
  const qint64 most = vdc ? 240 : 9;
  const qint64 step = vdc ? 10 : 1;
  // With an upper limit of 240 V the lower wheel runs 90 to 230, which is 15 rows. An upper limit
  // of 90 would give 80, held to 90, so one row is left.
  if (lower) return {least, std::clamp<qint64>(record.upperLimit - step, least, most), step};
  return {std::clamp<qint64>(record.lowerLimit + step, least, most), most, step};
}

QString unitOf(ElectricProtectThresholdKind kind) {
  return kind == ElectricProtectThresholdKind::vdc ? u"V"_s : u"A"_s;
}

const QStringList& powerProtectWattLabels() {
  static const QStringList labels = [] {
    QStringList rows;
    for (int i = 0; i < 11; ++i) rows << QString::number((i + 1) * 100);
    return rows;
  }();
  return labels;
}

// 850 W gives 8 - 1 = row 7, which reads back as 800 W; 0 W gives -1, held to row 0.
int powerPickerIndex(qint64 power) { return static_cast<int>(std::clamp<qint64>(power / 100 - 1, 0, 10)); }

qint64 powerAtRow(int row) { return (static_cast<qint64>(std::clamp(row, 0, 10)) + 1) * 100; }

QString triggerTitle(qint64 triggerType, const AppLocalizations& texts) {
  return triggerType == 2 ? texts.hwTriggerPowerOff() : texts.hwTriggerWarning();
}

bool enableCurrentProtectionTab(const WakeupDeviceItem& device) {
  return !HardwareItemUtils::isSupportNetWaySetting(device);
}

QList<ElectricProtectTab> tabTypes(bool currentTabEnabled) {
  if (!currentTabEnabled) return {ElectricProtectTab::voltage, ElectricProtectTab::power};
  return {ElectricProtectTab::power, ElectricProtectTab::current, ElectricProtectTab::voltage};
}

}  // namespace electric_protection
