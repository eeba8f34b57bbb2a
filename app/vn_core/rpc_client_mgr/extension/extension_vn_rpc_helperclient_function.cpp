// ExtensionVNRpcHelperclientFunction on VNRpcHelperclientMgr: switching the service on or off.

#include "vn_rpc_client_interface.h"
#include "vn_rpc_helperclient_mgr.h"

void VNRpcHelperclientMgr::setService(bool on) {
  if (!supportRpc()) {
    return;
  }
  rpcInterface().service_set(nativeIndex(), on);
}
