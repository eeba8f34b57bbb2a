#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cstdint>

#include "vn_owned_rpc_client_mgr_base.h"

// The USB-over-IP service client (endpoint "16309"), used by the USB-over-IP helper mode and the
// USB window. It is not stopped by the exit sequence.
class VNUsbipRpcClientMgr final : public VnOwnedRpcClientMgrBase {
 public:
  static VNUsbipRpcClientMgr& share();

  // ExtensionVNUsbipClientFunction (extension/extension_vn_usbip_client_function.cpp)
  // start(index, "16309"), whose result is not used, then the result of wait_connect(index,
  // 1000); false when the link is unsupported.
  bool startUsbipClient();
  // start_usbip_plugin(index, JSON of `params`, remote id, path): the helper's process as the
  // library gives it; -1 when the link is unsupported.
  int32_t startPlugin(const QJsonObject& params, const QString& remoteId,
                      const QString& programPath);
  int32_t stopPlugin(const QString& remoteId);  // -1 when the link is unsupported
  void mapDevice(const QString& a, const QString& b);
  void updateDeviceStatus(const QString& busId, int status);
  void updateDevOwnerProcessId(const QString& busId, int processId);
  void updateDevPerf(const QString& json);
  // The device list as JSON; copied, not released; "" when the link is unsupported.
  QString getDeviceStatus();

 private:
  VNUsbipRpcClientMgr() = default;
};
