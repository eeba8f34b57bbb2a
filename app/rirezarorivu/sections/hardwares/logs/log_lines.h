#pragma once

#include <QtCore/QString>

#include <optional>

#include "plug_records.h"

class WakeupDeviceItem;

// The short texts of a switch-log and an alarm-log entry. A single socket has no outlet prefix;
// a power strip's entry names its outlet as " (S<n>)", counted from 1.

// The prefix, one space and "On" / "Off", untrimmed: a socket's text begins with the space.
QString formatHardwareSwitchLogLine(const WakeupDeviceItem& hardware, const HardwareLog& log);
QString formatHardwareSwitchLogLineOrEmpty(const WakeupDeviceItem& hardware, const std::optional<HardwareLog>& log);

// The prefix (none without a device, for a socket, or for an alarm of the whole device), one space
// and the description, trimmed.
QString formatPlugAlarmLogLine(const WakeupDeviceItem* hardware, const PlugAlarmLog& alarm);
QString formatPlugAlarmLogLineOrEmpty(const WakeupDeviceItem* hardware, const std::optional<PlugAlarmLog>& alarm);
