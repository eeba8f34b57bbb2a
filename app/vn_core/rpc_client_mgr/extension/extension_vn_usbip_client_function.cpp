// ExtensionVNUsbipClientFunction on VNUsbipRpcClientMgr: the USB-over-IP client's functions. They
// test the link flag themselves, with the same effect as the guards.

#include <QtCore/QJsonDocument>

#include "native_utf8.h"
#include "rpc_facade_support.h"
#include "vn_rpc_client_interface.h"
#include "vn_usbip_rpc_client_mgr.h"

using vn::c_adapter::NativeUtf8;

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

int32_t VNUsbipRpcClientMgr::startPlugin(const QJsonObject& params, const QString& remoteId,
                                         const QString& programPath) {
  if (!supportRpc()) {
    return -1;
  }
  const NativeUtf8 nParams(
      QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)));
  const NativeUtf8 nRemoteId(remoteId), nPath(programPath);
  return rpcInterface().start_usbip_plugin(nativeIndex(), nParams.get(), nRemoteId.get(),
                                           nPath.get());
}

int32_t VNUsbipRpcClientMgr::stopPlugin(const QString& remoteId) {
  if (!supportRpc()) {
    return -1;
  }
  const NativeUtf8 nRemoteId(remoteId);
  return rpcInterface().stop_usbip_plugin(nativeIndex(), nRemoteId.get());
}

void VNUsbipRpcClientMgr::mapDevice(const QString& a, const QString& b) {
  if (!supportRpc()) {
    return;
  }
  const NativeUtf8 nA(a), nB(b);
  rpcInterface().map_device(nativeIndex(), nA.get(), nB.get());
}

void VNUsbipRpcClientMgr::updateDeviceStatus(const QString& busId, int status) {
  if (!supportRpc()) {
    return;
  }
  const NativeUtf8 nBusId(busId);
  rpcInterface().update_dev_status(nativeIndex(), nBusId.get(), status);
}

void VNUsbipRpcClientMgr::updateDevOwnerProcessId(const QString& busId, int processId) {
  if (!supportRpc()) {
    return;
  }
  const NativeUtf8 nBusId(busId);
  rpcInterface().update_dev_owner_process_id(nativeIndex(), nBusId.get(), processId);
}

void VNUsbipRpcClientMgr::updateDevPerf(const QString& json) {
  if (!supportRpc()) {
    return;
  }
  const NativeUtf8 nJson(json);
  rpcInterface().update_dev_perf(nativeIndex(), nJson.get());
}

QString VNUsbipRpcClientMgr::getDeviceStatus() {
  if (!supportRpc()) {
    return QString();
  }
  return copyRpcString(rpcInterface().get_device_status(nativeIndex()));
}
