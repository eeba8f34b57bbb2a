#pragma once

#include <QtCore/QString>

// Where the installation keeps its libraries, modules and configuration on this platform.
//
// Everything is found relative to the installation folder (the folder of the running executable,
// links resolved), never the working directory, so a start from any folder finds the same files.
namespace vn::platform {

// Name prefix and extension of a shared library on this platform ("lib", ".so").
QString dylibPrefix();
QString dylibExtension();
// The file name of the library `name`: prefix + name + extension.
QString libraryFileName(const QString& name);

// The folder of the running executable, links resolved; no trailing separator.
QString installationDir();
// The folder of the program the link `exeLink` names (as /proc/self/exe does), also when that
// program's file was replaced or removed after it started.
QString installationDirOf(const QString& exeLink);
// The modules folder's name relative to the installation folder ("plugins/linux/x64" on x86-64).
QString modulesDirName();
// installationDir() joined with modulesDirName().
QString modulesDir();
// "config.ini" in the parent of the installation folder.
QString configIniPath();
// Absolute path of the library `name` inside the installation folder.
QString installedLibraryPath(const QString& name);
// The web view's runtime library "node": its file name here, which the local service is asked
// to download, and its path in the installation folder.
QString webViewRuntimeFileName();
QString webViewRuntimePath();

}  // namespace vn::platform
