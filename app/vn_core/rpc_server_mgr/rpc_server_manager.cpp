#include "rpc_server_manager.h"

#include "rpc_server_listener.h"
#include "vn_rpc_server_mgr.h"

namespace {

class LibraryRpcServerBackend final : public IRpcServerBackend {
 public:
  void startService(uint32_t serviceId, const QString& endpointName) override {
    VNRpcServerMgr::share().startService(serviceId, endpointName);
  }
  void writeData(uint32_t serviceId, const QString& text) override {
    VNRpcServerMgr::share().writeData(serviceId, text);
  }
  void stopService(uint32_t serviceId) override { VNRpcServerMgr::share().stopService(serviceId); }
};

}  // namespace

RpcServerManager& RpcServerManager::instance() {
  static RpcServerManager manager;
  return manager;
}

RpcServerManager::RpcServerManager() : _listener(std::make_shared<RpcServerListener>(*this)) {
  try {
    vNAddListener(_listener);
  } catch (...) {
    // Without the listener the services still run; their notices are not heard.
  }
}

RpcServerManager::~RpcServerManager() = default;

void RpcServerManager::setBackend(std::shared_ptr<IRpcServerBackend> backend) {
  _backend = std::move(backend);
}

IRpcServerBackend& RpcServerManager::backend() {
  if (!_backend) {
    _backend = std::make_shared<LibraryRpcServerBackend>();
  }
  return *_backend;
}

uint32_t RpcServerManager::startRpcServer(std::weak_ptr<ICloudDiskServiceOwner> owner) {
  const uint32_t id = ++_counter;
  _services[id] = Running{RpcServerType::cloudStorage, std::move(owner)};
  backend().startService(id, QString::fromUtf8(kEndpointName));
  return id;
}

void RpcServerManager::sendData(uint32_t serviceId, const QString& text) {
  backend().writeData(serviceId, text);
}

void RpcServerManager::stopRpcServer(uint32_t serviceId) {
  backend().stopService(serviceId);
  _services.erase(serviceId);
}

std::optional<RpcServerType> RpcServerManager::getTypeById(uint32_t serviceId) const {
  const auto it = _services.find(serviceId);
  if (it == _services.end()) {
    return std::nullopt;
  }
  return it->second.type;
}

std::shared_ptr<ICloudDiskServiceOwner> RpcServerManager::ownerOf(uint32_t serviceId) const {
  const auto it = _services.find(serviceId);
  return it == _services.end() ? nullptr : it->second.owner.lock();
}
