#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include "wakeup_device_item_extension.h"

class AppLocalizations;

// The table's columns: their base widths, which keep them, which align to the end, and how the
// available width is shared out.
namespace HardwareColumnTypes {

QList<HardwareColumnType> all();
int baseWidth(HardwareColumnType column);
bool isFixedWidth(HardwareColumnType column);
bool alignEnd(HardwareColumnType column);
QString getColumnName(HardwareColumnType column, const AppLocalizations& texts);
// Flexible columns share the surplus in whole units, the last flexible one taking the rest, so
// the row is as wide as `available`; short of the base widths every column keeps its base.
QMap<HardwareColumnType, int> calculateHardwareListWidth(int available);

}  // namespace HardwareColumnTypes
