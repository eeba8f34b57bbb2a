// ExtensionVNRpcclientStatus on VNRpcclientMgr: the main client's start and connection test.

#include "vn_rpc_client_interface.h"
#include "vn_rpcclient_mgr.h"

namespace {

constexpr const char* kMainEndpoint = "16308";

}  // namespace

bool VNRpcclientMgr::start() {
  if (!supportRpc()) {
    return false;
  }
  return rpcInterface().start(nativeIndex(), kMainEndpoint);
}

bool VNRpcclientMgr::isConnect() {
  if (!supportRpc()) {
    return false;
  }
  return rpcInterface().is_connect(nativeIndex());
}
