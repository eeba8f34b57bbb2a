#include "vn_rpc_helperclient_mgr.h"

VNRpcHelperclientMgr& VNRpcHelperclientMgr::share() {
  static VNRpcHelperclientMgr instance;
  return instance;
}
