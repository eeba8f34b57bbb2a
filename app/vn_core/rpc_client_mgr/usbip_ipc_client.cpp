#include "usbip_ipc_client.h"

#include "vn_usbip_rpc_client_mgr.h"

namespace {

std::shared_ptr<UsbipIpcClient>& installedClient() {
  static std::shared_ptr<UsbipIpcClient> client;
  return client;
}

}  // namespace

UsbipIpcClient& UsbipIpcClient::instance() {
  static UsbipIpcClient defaults;
  return installedClient() ? *installedClient() : defaults;
}

void UsbipIpcClient::install(std::shared_ptr<UsbipIpcClient> client) { installedClient() = std::move(client); }

QCoro::Task<bool> UsbipIpcClient::start() {
  VNUsbipRpcClientMgr& usbip = VNUsbipRpcClientMgr::share();
  // A client is created once per engine (a later start reuses it), and only where the engine's
  // link is supported.
  usbip.init(usbip.supportRpc());
  const bool connected = usbip.startUsbipClient();
  co_return connected;
}

QCoro::Task<int> UsbipIpcClient::startPlugin(QJsonObject request, QString remoteId, QString executablePath) {
  const int processId = VNUsbipRpcClientMgr::share().startPlugin(request, remoteId, executablePath);
  co_return processId;
}

QCoro::Task<int> UsbipIpcClient::stopPlugin(QString remoteId) {
  const int answer = VNUsbipRpcClientMgr::share().stopPlugin(remoteId);
  co_return answer;
}
