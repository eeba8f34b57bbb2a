#pragma once

#include <QtCore/QString>

#include "dynamic_library.h"

namespace vn::c_adapter {

// The platform's library-name prefix and extension ("lib" and ".so" here).
QString dylibPrefix();
QString dylibExtension();

// True when `name` already ends in ".so", ".dylib" or ".dll" (case-sensitive).
bool checkSuffixLibname(const QString& name);
// dylibPrefix() + name + dylibExtension().
QString dylibName(const QString& name);

// Opens the library `name` in `folder`: a name without a library suffix becomes dylibName(name).
// Prints "fullPath: <path>" to the console first. Throws LibraryOpenError.
DynamicLibraryPtr dlopenPlatformSpecific(const QString& name, const QString& folder);

// The file name of the remote-control core library and its absolute path in the installation.
QString coreLibraryName();
QString coreLibraryPath();

// `dylib`: the core library opened by absolute path from the installation folder with global
// symbols. Opened at its first use, never closed; throws LibraryOpenError while it cannot be
// opened (a later call tries again).
DynamicLibraryPtr dylib();

// `vnCoreLinkDynamicLib`: the process's own symbol table, through which every core binding looks
// up its symbols. Its first use loads the core library (dylib()) so the core's exports are in the
// table; when that fails the error is printed and lookups fail at each binding's first call.
DynamicLibraryPtr vnCoreLinkDynamicLib();

}  // namespace vn::c_adapter
