// ExtensionVNUsbipClientFunction on VNUsbipRpcClientMgr: the USB-over-IP client's functions.

#include "vn_rpc_client_interface.h"
#include "vn_usbip_rpc_client_mgr.h"

namespace {

constexpr const char* kUsbipEndpoint = "16309";
constexpr uint32_t kUsbipWaitConnectMs = 1000;

}  // namespace

bool VNUsbipRpcClientMgr::startUsbipClient() {
  if (!supportRpc()) {
    return false;
  }
  VNRpcClientInterface& rpc = rpcInterface();
  // Starting only begins the connection; whether it came up is what the wait says.
  rpc.start(nativeIndex(), kUsbipEndpoint);
  return rpc.wait_connect(nativeIndex(), kUsbipWaitConnectMs);
}
