#pragma once

#include <QtCore/QString>

#include "dynamic_library.h"

// The service RPC library, opened once per process from the installation's modules folder and
// never closed. The client, the server half and worker bindings all share this handle.
namespace vn::c_adapter {

// The library's base name; the platform's prefix and extension are added when it is opened.
inline constexpr const char* kRpcClientLibraryName = "vn-rpc-client";

// The modules folder and the configuration file handed to the library. Both are taken under the
// installation folder, so a start from any working directory loads and configures the same files.
QString rpcClientModulesDir();
QString rpcClientConfigPath();

// `VNRpcClientDynamicLib`: opens the library at its first use (printing "rpclient dllpath = "
// with the folder) and returns the same handle afterwards. Throws LibraryOpenError while the
// library cannot be opened; a later call tries again.
DynamicLibraryPtr VNRpcClientDynamicLib();

}  // namespace vn::c_adapter
