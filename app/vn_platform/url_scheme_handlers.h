#pragma once

#include <QtCore/QString>

// Whether the desktop can open an address of a given scheme ("tel", "mailto", "https"), as the
// freedesktop.org association files tell it. The toolkit opens addresses but cannot say in advance
// whether anything will take one; the URL launcher asks here first.
namespace vn::platform {

// True when an installed application is associated with "x-scheme-handler/<scheme>": a default
// or an added association in a mimeapps.list of the user's or the system's configuration and data
// folders, or an entry of a mimeinfo.cache, in that precedence, less the removed associations of
// the files before it. An application counts as installed when its desktop file exists in an
// applications folder and is not hidden. Files that cannot be read, and lines that are not
// "key=value", are passed over.
bool hasUrlSchemeHandler(const QString& scheme);

}  // namespace vn::platform
