#pragma once

#include "vn_owned_rpc_client_mgr_base.h"

// The main service client (endpoint "16308"), created at the engine's start-up and stopped at
// exit. Its status and function operations are defined in extension files of their own.
class VNRpcclientMgr final : public VnOwnedRpcClientMgrBase {
 public:
  static VNRpcclientMgr& share();

  // Stops the RPC library (and closes its port) when the link is supported; run at exit after
  // the clients were stopped.
  void unInitRpcClient();

  // ExtensionVNRpcclientStatus (extension/extension_vn_rpcclient_status.cpp)
  // start(index, "16308"); false when the link is unsupported.
  bool start();
  // is_connect(index); false when the link is unsupported. Every configuration access asks it.
  bool isConnect();

  // ExtensionVNRpcclientFunction (extension/extension_vn_rpcclient_function.cpp)
  // wait_connect(index, 1000): whether the client connected within a second; blocks that long.
  bool waitConnect();

 private:
  VNRpcclientMgr() = default;
};
