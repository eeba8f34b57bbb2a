#pragma once

#include <QtCore/QString>

// The controlling side's platform as named on the wire.
enum class SubMasterOsType { windows, linux, macOS, ios, android, pexakvm, pexaw7, browser, ohos, web };

namespace SubMasterOsTypes {
// Case-insensitive; "mac" counts as "macos"; windows for anything unknown.
SubMasterOsType fromString(const QString& text);
QString wireName(SubMasterOsType type);
// "SubMasterOsType." followed by the member name.
QString toString(SubMasterOsType type);
}  // namespace SubMasterOsTypes
