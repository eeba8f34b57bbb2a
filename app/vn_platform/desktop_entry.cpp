#include "desktop_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString desktopEntryId() { return u"com.pexa.Vornic"_s; }

}  // namespace vn::platform
