#pragma once

#include <memory>

#include "dynamic_library.h"

class VNRpcServerInterface;
class VNRpcServerRuntime;

namespace vn::toolkit {
class NativePort;
}

// Starts the server half: hands it the native-API table and the port it posts on.
void init_rpcserver(vn::toolkit::NativePort& port, VNRpcServerRuntime& runtime);

// The engine's single owner of the server half of the service RPC library. Its creation opens
// the library (shared with the client), starts the server half with a receive port whose
// messages go to vNRpcServerEventDispatch, and makes the interface. A library that cannot be
// opened makes share() throw the opening error; the next share() tries again.
class VnRpcServerlibMgr final {
 public:
  static VnRpcServerlibMgr& share();
  ~VnRpcServerlibMgr();
  VnRpcServerlibMgr(const VnRpcServerlibMgr&) = delete;
  VnRpcServerlibMgr& operator=(const VnRpcServerlibMgr&) = delete;

  VNRpcServerInterface& rpcServerInterface() { return *_rpcServerInterface; }

 private:
  VnRpcServerlibMgr();

  std::unique_ptr<vn::toolkit::NativePort> _vnRpcServerPort;
  vn::c_adapter::DynamicLibraryPtr _coreLib;
  std::unique_ptr<VNRpcServerRuntime> _lumoRpcServerRuntimeLib;
  std::unique_ptr<VNRpcServerInterface> _rpcServerInterface;
};
