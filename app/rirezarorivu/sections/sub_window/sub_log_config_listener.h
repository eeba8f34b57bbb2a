#pragma once

#include <memory>

#include "vn_rc_config.h"

// A sub-window engine's log follows the remote-control settings: when this engine's log-folder
// setting changes, SubLogLogger tells the main window, which moves its file.
class SubLogConfigListener final : public IVNRcConfigListener {
 public:
  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) override;

  // Registers the engine's one listener with `config` (held weakly there, kept alive here); a
  // second call changes nothing.
  static void install(VNRcConfig& config);
};
