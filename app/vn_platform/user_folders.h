#pragma once

#include <QtCore/QString>

// The Linux forms of the Windows folders the program keeps its per-user and machine-wide data in.
namespace vn::platform {

// What Windows names %APPDATA%: the XDG data home ($XDG_DATA_HOME, else ~/.local/share). The
// program's folder "Pexa/<product>" goes inside it.
QString appDataRoamingDir();
// The platform's application-support folder of this program (its own folder in the data home).
QString appSupportDir();
// The user's desktop as XDG names it (xdg-user-dirs), else ~/Desktop.
QString desktopDir();
// The user's download folder (xdg-user-dirs' XDG_DOWNLOAD_DIR, else ~/Downloads).
QString downloadDir();
// What Windows names %ProgramData%: $VN_PROGRAMDATA_DIR when set, else "/var/lib/vornic". The
// password-free bridge reads the same variable, so both sides find one folder.
QString programDataRoot();

}  // namespace vn::platform
