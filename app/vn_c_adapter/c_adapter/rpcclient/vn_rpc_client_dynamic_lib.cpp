#include "vn_rpc_client_dynamic_lib.h"

#include <mutex>

#include "console_print.h"
#include "dl_open.h"
#include "install_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::c_adapter {

QString rpcClientModulesDir() { return vn::platform::modulesDir(); }

QString rpcClientConfigPath() { return vn::platform::installationDir() + u"/config.ini"_s; }

namespace {

std::mutex gRpcLibraryMutex;
DynamicLibraryPtr gRpcLibrary;

}  // namespace

DynamicLibraryPtr VNRpcClientDynamicLib() {
  std::lock_guard lock(gRpcLibraryMutex);
  if (!gRpcLibrary) {
    const QString folder = rpcClientModulesDir();
    debugPrint(u"rpclient dllpath = "_s + folder);
    gRpcLibrary = dlopenPlatformSpecific(QString::fromLatin1(kRpcClientLibraryName), folder);
  }
  return gRpcLibrary;
}

}  // namespace vn::c_adapter
