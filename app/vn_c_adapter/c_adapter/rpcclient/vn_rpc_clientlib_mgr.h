#pragma once

#include <memory>
#include <vector>

#include "dynamic_library.h"
#include "native_utf8.h"

class VNRpcClientInterface;
class VNRpcClientRuntime;

namespace vn::toolkit {
class NativePort;
}

// The texts handed to the library's environment. The library may keep pointing at them, so they
// live as long as the engine's library owner.
using RpcClientEnvTexts = std::vector<std::unique_ptr<vn::c_adapter::NativeUtf8>>;

// Starts the RPC library: hands it the native-API table and the port it posts on, then the
// modules folder and the configuration file. Errors (a missing symbol) reach the caller.
RpcClientEnvTexts init_rpcclient(vn::toolkit::NativePort& port, VNRpcClientRuntime& runtime);

// The engine's single owner of the service RPC library. Its creation opens the library, starts it
// with a receive port whose messages go to the service-event dispatcher, and makes the client
// interface. A library that cannot be opened makes share() throw the opening error; the next
// share() tries again. Used on the engine's thread only.
class VnRpcClientlibMgr final {
 public:
  static VnRpcClientlibMgr& share();
  ~VnRpcClientlibMgr();
  VnRpcClientlibMgr(const VnRpcClientlibMgr&) = delete;
  VnRpcClientlibMgr& operator=(const VnRpcClientlibMgr&) = delete;

  // Stops the library and closes the receive port; later messages are not delivered. Only the
  // first call does anything: the library is not started again in this engine.
  void uninit();
  bool isUninitialised() const { return _uninitialised; }

  VNRpcClientInterface& rpcClientInterface() { return *_rpcClientInterface; }
  VNRpcClientRuntime& rpcClientRuntime() { return *_lumoRpcClientRuntimeLib; }

 private:
  VnRpcClientlibMgr();

  std::unique_ptr<vn::toolkit::NativePort> _vnrpcclientPort;
  vn::c_adapter::DynamicLibraryPtr _coreLib;
  std::unique_ptr<VNRpcClientRuntime> _lumoRpcClientRuntimeLib;
  std::unique_ptr<VNRpcClientInterface> _rpcClientInterface;
  RpcClientEnvTexts _envTexts;
  bool _uninitialised = false;
};
