#include "log_lines.h"

#include "app_localizations.h"
#include "l10n.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString outletPrefix(qint64 outletFromZero) { return u" (S"_s + QString::number(outletFromZero + 1) + u")"_s; }

}  // namespace

QString formatHardwareSwitchLogLine(const WakeupDeviceItem& hardware, const HardwareLog& log) {
  const AppLocalizations& texts = l10n();
  const QString status = log.status == 1 ? texts.openText() : texts.close();
  const QString prefix = WakeupDeviceItemExtension::isSocket(hardware) ? QString() : outletPrefix(log.index);
  return prefix + u" "_s + status;
}

QString formatHardwareSwitchLogLineOrEmpty(const WakeupDeviceItem& hardware, const std::optional<HardwareLog>& log) {
  return log ? formatHardwareSwitchLogLine(hardware, *log) : QString();
}

QString formatPlugAlarmLogLine(const WakeupDeviceItem* hardware, const PlugAlarmLog& alarm) {
  const bool plain = !hardware || WakeupDeviceItemExtension::isSocket(*hardware) || alarm.index < 0;
  const QString prefix = plain ? QString() : outletPrefix(alarm.index);
  const QString line = prefix + u" "_s + alarm.desc;
  return line.trimmed();
}

QString formatPlugAlarmLogLineOrEmpty(const WakeupDeviceItem* hardware, const std::optional<PlugAlarmLog>& alarm) {
  return alarm ? formatPlugAlarmLogLine(hardware, *alarm) : QString();
}
