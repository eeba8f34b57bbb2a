#pragma once

namespace vn::app {

// The main window's cloud disk: the app's environment with its hooks (PC client id, web user
// agent, the features' sign-in address, the single-point check, the guide dialog) goes to the
// process manager, so the toolkit's switch and the service's requests can drive a process.
class CloudStorageStartup final {
 public:
  CloudStorageStartup() = delete;

  static void install();
};

}  // namespace vn::app
