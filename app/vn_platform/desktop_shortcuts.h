#pragma once

#include <QtCore/QString>

// Desktop shortcuts on this platform. What Windows writes as "%USERPROFILE%\Desktop\<name>.lnk" is a
// freedesktop desktop entry "<name>.desktop" in the XDG desktop folder.
namespace vn::platform {

// The shortcut file for a shortcut shown as `name` (taken as given: the caller makes it a file name).
QString desktopShortcutPath(const QString& name);
// The program a shortcut starts: this executable, which hands its arguments to the running instance
// the way the product's launcher does on Windows.
QString shortcutTargetProgram();

}  // namespace vn::platform
