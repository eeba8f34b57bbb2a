#pragma once

#include <QtCore/QString>

namespace vn::platform {

// The machine-wide application-data folder (Windows' "ProgramData"): $VN_PROGRAMDATA_DIR when
// set, else "/var/lib/vornic", the same folder the password-free bridge uses.
QString programDataFolder();

}  // namespace vn::platform
