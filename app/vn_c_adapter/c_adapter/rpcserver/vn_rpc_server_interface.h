#pragma once

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"

// Binding of the server half's functions; each symbol is looked up at its first call. Their
// Bool results say nothing the app relies on.
class VNRpcServerInterface final {
 public:
  explicit VNRpcServerInterface(vn::c_adapter::DynamicLibraryPtr library)
      : _library(std::move(library)) {}

 private:
  vn::c_adapter::DynamicLibraryPtr _library;

 public:
  vn::c_adapter::NativeFunction<uint32_t()> create_rpc_server{_library, "create_rpc_server"};
  vn::c_adapter::NativeFunction<bool(uint32_t serverIndex, uint32_t serviceId,
                                     const char* endpointName)>
      start_rpc_service{_library, "start_rpc_service"};
  vn::c_adapter::NativeFunction<bool(uint32_t serverIndex, uint32_t serviceId, const char* text)>
      write_data_rpc_service_body{_library, "write_data_rpc_service_body"};
  vn::c_adapter::NativeFunction<bool(uint32_t serverIndex, uint32_t serviceId)> stop_rpc_service{
      _library, "stop_rpc_service"};
};
