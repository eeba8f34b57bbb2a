// ExtensionVNRpcclientFunction on VNRpcclientMgr: the main client's service functions.

#include "vn_rpc_client_interface.h"
#include "vn_rpcclient_mgr.h"

namespace {

constexpr uint32_t kMainWaitConnectMs = 1000;

}  // namespace

bool VNRpcclientMgr::waitConnect() {
  if (!supportRpc()) {
    return false;
  }
  return rpcInterface().wait_connect(nativeIndex(), kMainWaitConnectMs);
}
