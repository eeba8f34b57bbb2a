#include "rpc_facade_support.h"

#include "vn_rpc_client_runtime.h"
#include "vn_rpc_clientlib_mgr.h"

QString _releaseRpcString(const VnOwnedRpcClientMgrBase& /*owner*/, char* pointer) {
  if (pointer == nullptr) {
    return QString();
  }
  // Copied before the release, and released even when the copy cannot be made.
  struct GiveBack {
    char* text;
    ~GiveBack() { VnRpcClientlibMgr::share().rpcClientRuntime().vn_rpc_client_release_string(text); }
  } giveBack{pointer};
  return QString::fromUtf8(pointer);
}

QString copyRpcString(const char* pointer) {
  return pointer == nullptr ? QString() : QString::fromUtf8(pointer);
}
