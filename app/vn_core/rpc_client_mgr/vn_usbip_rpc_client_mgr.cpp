#include "vn_usbip_rpc_client_mgr.h"

VNUsbipRpcClientMgr& VNUsbipRpcClientMgr::share() {
  static VNUsbipRpcClientMgr instance;
  return instance;
}
