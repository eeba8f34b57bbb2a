#include "hardware_column_type.h"

#include "app_localizations.h"

namespace HardwareColumnTypes {

QList<HardwareColumnType> all() {
  return {HardwareColumnType::name, HardwareColumnType::description, HardwareColumnType::hostCount};
}

int baseWidth(HardwareColumnType column) {
  switch (column) {
    case HardwareColumnType::name:
      return 240;
    case HardwareColumnType::description:
      return 240;
    case HardwareColumnType::hostCount:
      return 120;
  }
  return 120;
}

bool isFixedWidth(HardwareColumnType column) { return column == HardwareColumnType::hostCount; }

bool alignEnd(HardwareColumnType column) { return column == HardwareColumnType::hostCount; }

QString getColumnName(HardwareColumnType column, const AppLocalizations& texts) {
  switch (column) {
    case HardwareColumnType::name:
      return texts.hwHardwareColumnName();
    case HardwareColumnType::description:
      return texts.hwHardwareColumnRemark();
    case HardwareColumnType::hostCount:
      return texts.hwHardwareColumnBoundDevices();
  }
  return {};
}

QMap<HardwareColumnType, int> calculateHardwareListWidth(int available) {
  int fixedSum = 0;
  int flexibleSum = 0;
  int flexibleCount = 0;
  for (const HardwareColumnType column : all()) {
    if (isFixedWidth(column)) {
      fixedSum += baseWidth(column);
    } else {
      flexibleSum += baseWidth(column);
      ++flexibleCount;
    }
  }
  const int rest = available - fixedSum;
  QMap<HardwareColumnType, int> widths;
  if (flexibleCount == 0 || rest < flexibleSum) {
    for (const HardwareColumnType column : all()) widths.insert(column, baseWidth(column));
    return widths;
  }
  const int extra = (rest - flexibleSum) / flexibleCount;
  // The last flexible column in order takes what the whole-unit shares leave.
  HardwareColumnType last = HardwareColumnType::name;
  for (const HardwareColumnType column : all()) {
    if (!isFixedWidth(column)) last = column;
  }
  for (const HardwareColumnType column : all()) {
    if (isFixedWidth(column)) {
      widths.insert(column, baseWidth(column));
    } else if (column == last) {
      widths.insert(column, baseWidth(column) + (rest - flexibleSum - extra * (flexibleCount - 1)));
    } else {
      widths.insert(column, baseWidth(column) + extra);
    }
  }
  return widths;
}

}  // namespace HardwareColumnTypes
