#pragma once

#include "vn_owned_rpc_client_mgr_base.h"

// The helper client that tells the service to stay on or go off. Nothing creates its client, so
// its index stays -1 and its calls reach the library with index 4294967295.
class VNRpcHelperclientMgr final : public VnOwnedRpcClientMgrBase {
 public:
  static VNRpcHelperclientMgr& share();

  // ExtensionVNRpcHelperclientFunction (extension/extension_vn_rpc_helperclient_function.cpp)
  // service_set(index, on) when the link is supported; the result is not used.
  void setService(bool on);

 private:
  VNRpcHelperclientMgr() = default;
};
