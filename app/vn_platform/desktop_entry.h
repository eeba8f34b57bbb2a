#pragma once

#include <QtCore/QString>

namespace vn::platform {

// The freedesktop id of the installed program: the name of its desktop entry (without
// ".desktop"), of its icon in the icon theme and of its metainfo; the installation
// (cmake/VnInstall.cmake) installs the files under this name. It stands for the application id the
// notifications of other systems name the program by.
QString desktopEntryId();

}  // namespace vn::platform
