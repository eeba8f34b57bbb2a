#include "vn_rpcclient_mgr.h"

#include "vn_rpc_clientlib_mgr.h"

VNRpcclientMgr& VNRpcclientMgr::share() {
  static VNRpcclientMgr instance;
  return instance;
}

void VNRpcclientMgr::unInitRpcClient() {
  if (supportRpc()) {
    VnRpcClientlibMgr::share().uninit();
  }
}
