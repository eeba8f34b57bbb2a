#include "vn_owned_rpc_client_mgr_base.h"

#include "vn_rpc_client_interface.h"
#include "vn_rpc_client_runtime.h"
#include "vn_rpc_clientlib_mgr.h"

void VnOwnedRpcClientMgrBase::init(bool supportRpc) {
  if (supportRpc && _clientIdx < 0) {
    _clientIdx = static_cast<qint64>(rpcInterface().create_rpc_client());
  }
  _supportRpc = supportRpc;
}

void VnOwnedRpcClientMgrBase::uninit() {
  if (_clientIdx >= 0 && _supportRpc) {
    rpcInterface().stop(nativeIndex());
  }
}

VNRpcClientInterface& VnOwnedRpcClientMgrBase::rpcInterface() {
  return VnRpcClientlibMgr::share().rpcClientInterface();
}

VNRpcClientRuntime& VnOwnedRpcClientMgrBase::rpcRuntime() {
  return VnRpcClientlibMgr::share().rpcClientRuntime();
}
