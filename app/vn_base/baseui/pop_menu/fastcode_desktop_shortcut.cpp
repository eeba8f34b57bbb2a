#include "pop_menu/fastcode_desktop_shortcut.h"

void addFastcodeDesktopShortcut(const FastcodeMenuRecord& record, FastcodeShortcutPort& port) {
  const QString name = record.sRemark.isEmpty() ? port.getShowFastCode(record.sFastCode) : record.sRemark;
  const Arguments arguments{.fastCode = record.sFastCode, .control = QString::number(record.nPluginType)};
  port.createDesktopShortcut(arguments, name);
}
