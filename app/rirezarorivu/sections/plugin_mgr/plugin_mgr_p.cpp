/*
 * Derives the core's window id from the services singleton and reads the command channel choice
 * from the host's expressInfo.
 */
#include "plugin_mgr_p.h"

#include "vn_core_link_runtime.h"
#include "vn_host.h"
#include "vn_plugin_mgr_services.h"

namespace vn::plugin_mgr {

qint64 coreWindowId() {
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  return vn::core_link::computeCoreWindowId(services.windowIdText(), services.isHelperMode());
}

bool hostUsesP2PCMD(const VNHost& host) { return !host.expressInfo || host.expressInfo->usingP2PCMD(); }

}  // namespace vn::plugin_mgr
