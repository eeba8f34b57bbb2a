#pragma once

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"

// Binding of the server half's start function; looked up at its first call.
class VNRpcServerRuntime final {
 public:
  explicit VNRpcServerRuntime(vn::c_adapter::DynamicLibraryPtr library)
      : _library(std::move(library)) {}

 private:
  vn::c_adapter::DynamicLibraryPtr _library;  // first: the binding below is made from it

 public:
  vn::c_adapter::NativeFunction<intptr_t(void* apiData, int64_t nativePort)> vn_rpc_server_init{
      _library, "vn_rpc_server_init"};
};
