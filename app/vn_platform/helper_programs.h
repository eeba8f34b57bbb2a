#pragma once

#include <QtCore/QDir>
#include <QtCore/QString>

#include "install_paths.h"

// Helper programs that the installation keeps beside the executable under their Windows names
// ("p2ptelemetry.exe") have no extension on this platform.
namespace vn::platform {

inline QString programFileName(const QString& windowsName) {
  return windowsName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? windowsName.chopped(4)
                                                                           : windowsName;
}

// The helper program `windowsName` in the installation folder.
inline QString installedProgramPath(const QString& windowsName) {
  return QDir(installationDir()).filePath(programFileName(windowsName));
}

// The classic client's main program: "../pexaui/Tarvel.exe" of the Windows installation, which
// lies in the folder "pexaui" beside the installation folder.
inline QString classicClientProgramPath() {
  return QDir::cleanPath(QDir(installationDir()).filePath(QStringLiteral("../pexaui/") +
                                                          programFileName(QStringLiteral("Tarvel.exe"))));
}

}  // namespace vn::platform
