#include "passless_bridge.h"

VN_PLUGIN_EXPORT void PasslessBridgeCApiRegisterWithRegistrar(VnPluginRegistrarRef registrar) {
  passless_bridge::PasslessBridge::RegisterWithRegistrar(vn::toolkit::plugins::PluginRegistrar::fromRef(registrar));
}
