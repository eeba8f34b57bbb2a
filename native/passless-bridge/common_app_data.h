#pragma once

#include <string>

namespace passless_bridge {

// The machine-wide application-data folder (what Windows calls the common application data):
// $VN_PROGRAMDATA_DIR when set, else "/var/lib/vornic". Empty when it cannot be named.
std::string commonAppDataFolder();

// Where the outside login library lives under that folder.
std::string authLibraryPath();

}  // namespace passless_bridge
