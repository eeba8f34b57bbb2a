#include "usbip_ipc_client.h"

#include <algorithm>

#include "i_vn_rpc_listeners.h"
#include "rpcclient_events.h"
#include "vn_usbip_rpc_client_mgr.h"

namespace {

std::shared_ptr<UsbipIpcClient>& installedClient() {
  static std::shared_ptr<UsbipIpcClient> client;
  return client;
}

// The service link's listeners hold this bridge; it hands the endpoint's messages to the client.
class UsbipServiceBridge final : public IVNRPCMsgListener, public IVNRPCStateListener {
 public:
  explicit UsbipServiceBridge(UsbipIpcClient* client) : _client(client) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    _client->handOut(id, message);
  }
  // The connection state reaches the window through message 1261; this one is not used.
  void callbackVNRPCStateNotify(int, const QVariantList&) override {}

 private:
  UsbipIpcClient* _client;
};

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
  if (connected) registerServiceListeners();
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

QCoro::Task<QList<UsbipDevice>> UsbipIpcClient::getDeviceStatus() {
  const QString text = VNUsbipRpcClientMgr::share().getDeviceStatus();
  QList<UsbipDevice> devices = UsbipDevice::listFromJsonText(text.toUtf8());
  co_return devices;
}

QCoro::Task<> UsbipIpcClient::updateDeviceStatus(QString busId, UsbipDeviceStatus status) {
  VNUsbipRpcClientMgr::share().updateDeviceStatus(busId, static_cast<int>(status));
  co_return;
}

QCoro::Task<> UsbipIpcClient::updateDevOwnerProcessId(QString busId, qint64 processId) {
  VNUsbipRpcClientMgr::share().updateDevOwnerProcessId(busId, static_cast<int>(processId));
  co_return;
}

QCoro::Task<> UsbipIpcClient::updateDevPerf(QList<UsbipDevicePerfReport> reports) {
  VNUsbipRpcClientMgr::share().updateDevPerf(QString::fromUtf8(usbipPerfReportsJson(reports)));
  co_return;
}

QCoro::Task<> UsbipIpcClient::mapDevice(QString busId, QString remoteId) {
  VNUsbipRpcClientMgr::share().mapDevice(busId, remoteId);
  co_return;
}

void UsbipIpcClient::addListener(const std::shared_ptr<UsbipIpcClientListener>& listener) {
  if (!listener) return;
  const bool known = std::any_of(_listeners.begin(), _listeners.end(),
                                 [&](const auto& held) { return held.lock() == listener; });
  if (!known) _listeners.push_back(listener);
}

void UsbipIpcClient::removeListener(const UsbipIpcClientListener* listener) {
  std::erase_if(_listeners, [&](const auto& held) {
    const auto alive = held.lock();
    return !alive || alive.get() == listener;
  });
}

void UsbipIpcClient::handOut(int id, const QVariantList& message) {
  const std::vector<std::weak_ptr<UsbipIpcClientListener>> copy = _listeners;
  for (const auto& held : copy) {
    if (const auto listener = held.lock()) listener->onUsbipMsgNotify(id, message);
  }
}

void UsbipIpcClient::registerServiceListeners() {
  if (_bridge) return;
  auto bridge = std::make_shared<UsbipServiceBridge>(this);
  vNAddListener(std::static_pointer_cast<IVNRPCMsgListener>(bridge));
  vnAddStatusListener(std::static_pointer_cast<IVNRPCStateListener>(bridge));
  _bridge = bridge;
}
