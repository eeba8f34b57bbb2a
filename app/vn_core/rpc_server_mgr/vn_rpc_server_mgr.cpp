#include "vn_rpc_server_mgr.h"

#include "native_utf8.h"
#include "vn_rpc_server_interface.h"
#include "vn_rpc_serverlib_mgr.h"

VNRpcServerMgr& VNRpcServerMgr::share() {
  static VNRpcServerMgr instance;
  return instance;
}

VNRpcServerMgr::VNRpcServerMgr()
    : _serverIdx(VnRpcServerlibMgr::share().rpcServerInterface().create_rpc_server()) {}

void VNRpcServerMgr::startService(uint32_t serviceId, const QString& endpointName) {
  const vn::c_adapter::NativeUtf8 name(endpointName);
  VnRpcServerlibMgr::share().rpcServerInterface().start_rpc_service(_serverIdx, serviceId, name.get());
}

void VNRpcServerMgr::writeData(uint32_t serviceId, const QString& text) {
  const vn::c_adapter::NativeUtf8 body(text);
  VnRpcServerlibMgr::share().rpcServerInterface().write_data_rpc_service_body(_serverIdx, serviceId,
                                                                               body.get());
}

void VNRpcServerMgr::stopService(uint32_t serviceId) {
  VnRpcServerlibMgr::share().rpcServerInterface().stop_rpc_service(_serverIdx, serviceId);
}
