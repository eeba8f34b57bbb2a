#include "tablet_plugin.h"

VN_PLUGIN_EXPORT void TabletPluginCApiRegisterWithRegistrar(VnPluginRegistrarRef registrar) {
  tablet_plugin::TabletPlugin::RegisterWithRegistrar(vn::toolkit::plugins::PluginRegistrar::fromRef(registrar));
}
