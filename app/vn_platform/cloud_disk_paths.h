#pragma once

#include <QtCore/QString>

// The Linux forms of the files and folders the cloud disk uses under their Windows names: the
// edition's executable and the file-system driver's marker in the parent of the installation
// folder, and the user's roaming and local application-data folders (APPDATA and the "Local"
// folder beside it).
namespace vn::platform {

// The parent of the installation folder: where the edition's program and the driver folder live.
QString installationParentDir();
// The edition's executable ("<softName>.exe" on Windows) in installationParentDir().
QString editionProgramPath(const QString& softName);
// The driver's marker file ("driver\winfsp\vn-webdav.dll" on Windows) in installationParentDir().
QString cloudDiskDriverFilePath();
// The user's roaming application-data folder: APPDATA when set, else $XDG_CONFIG_HOME, else
// ~/.config. Never empty while HOME is set.
QString roamingAppDataDir();
// The user's local application-data folder: "Local" in the parent of APPDATA when APPDATA is set
// (its layout on Windows), else $XDG_CACHE_HOME, else ~/.cache. Never empty while HOME is set.
QString localAppDataDir();

}  // namespace vn::platform
