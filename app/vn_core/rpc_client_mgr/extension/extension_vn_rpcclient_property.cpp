// ExtensionVNRpcclientFunction on VNRpcclientMgr: reading one service property.

#include <optional>

#include "native_utf8.h"
#include "vn_rpc_client_interface.h"
#include "vn_rpcclient_mgr.h"

std::optional<ServicePropertyValue> VNRpcclientMgr::getServiceProperty(int32_t id,
                                                                       const QString& name) {
  if (!supportRpc() || !isConnect()) {
    return std::nullopt;
  }
  VNRpcClientInterface& rpc = rpcInterface();
  std::optional<vn::c_adapter::NativeUtf8> nName;
  if (!name.isEmpty()) {
    nName.emplace(name);
  }
  VN_PropertyParam_* record =
      rpc.get_service_property(nativeIndex(), id, nName ? nName->get() : nullptr);
  if (record == nullptr) {
    return std::nullopt;
  }
  // The value is copied out before the record goes back, whatever its tag.
  struct GiveBack {
    VNRpcClientInterface& rpc;
    VN_PropertyParam_* record;
    ~GiveBack() { rpc.vn_rpc_client_release_vnparam(record); }
  } giveBack{rpc, record};
  return servicePropertyFromRecord(*record);
}
