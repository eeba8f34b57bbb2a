#include "common_app_data.h"

#include <cstdlib>

namespace passless_bridge {

std::string commonAppDataFolder() {
  const char* configured = std::getenv("VN_PROGRAMDATA_DIR");
  if (configured != nullptr && *configured != 0) {
    return configured;
  }
  return "/var/lib/vornic";
}

std::string authLibraryPath() {
  const std::string folder = commonAppDataFolder();
  if (folder.empty()) {
    return {};
  }
  return folder + "/Pexa/Tarvel/authlocal/libAuthLocalServerSDK.so";
}

}  // namespace passless_bridge
