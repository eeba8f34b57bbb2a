#pragma once

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"

// Binding of the RPC library's runtime functions; each symbol is looked up at its first call.
class VNRpcClientRuntime final {
 public:
  explicit VNRpcClientRuntime(vn::c_adapter::DynamicLibraryPtr library)
      : _library(std::move(library)) {}

 private:
  vn::c_adapter::DynamicLibraryPtr _library;  // first: the bindings below are made from it

 public:
  vn::c_adapter::NativeFunction<intptr_t(void* apiData, int64_t nativePort)> vn_rpc_client_init{
      _library, "vn_rpc_client_init"};
  vn::c_adapter::NativeFunction<void()> vn_rpc_client_uninit{_library, "vn_rpc_client_uninit"};
  vn::c_adapter::NativeFunction<void(const char* key, uint32_t kind, const void* value,
                                     uint32_t length)>
      vn_rpc_client_runtime_set_env{_library, "vn_rpc_client_runtime_set_env"};
  vn::c_adapter::NativeFunction<void(char* text)> vn_rpc_client_release_string{
      _library, "vn_rpc_client_release_string"};
};
