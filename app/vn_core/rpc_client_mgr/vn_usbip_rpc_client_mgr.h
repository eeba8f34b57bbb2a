#pragma once

#include "vn_owned_rpc_client_mgr_base.h"

// The USB-over-IP service client (endpoint "16309"), used by the USB-over-IP helper mode and the
// USB window. It is not stopped by the exit sequence.
class VNUsbipRpcClientMgr final : public VnOwnedRpcClientMgrBase {
 public:
  static VNUsbipRpcClientMgr& share();

  // ExtensionVNUsbipClientFunction (extension/extension_vn_usbip_client_function.cpp)
  // start(index, "16309"), whose result is not used, then the result of wait_connect(index,
  // 1000); false when the link is unsupported.
  bool startUsbipClient();

 private:
  VNUsbipRpcClientMgr() = default;
};
