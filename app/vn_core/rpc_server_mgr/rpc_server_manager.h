#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "i_cloud_disk_service_owner.h"
#include "rpc_server_type.h"

class RpcServerListener;

// The calls into the server half; the real one goes to VNRpcServerMgr.
class IRpcServerBackend {
 public:
  virtual ~IRpcServerBackend() = default;
  virtual void startService(uint32_t serviceId, const QString& endpointName) = 0;
  virtual void writeData(uint32_t serviceId, const QString& text) = 0;
  virtual void stopService(uint32_t serviceId) = 0;
};

// Numbers the services the app publishes (1, 2, 3 ... never reused in a run), keeps the running
// ones with their owners, and routes the server half's notices to them.
class RpcServerManager final {
 public:
  static RpcServerManager& instance();
  ~RpcServerManager();

  // The endpoint the cloud-disk helper looks for; the server half keeps it where only this user
  // reaches it.
  static constexpr const char* kEndpointName = "Ivrfwu\\N9JY0240-P0YQ-4490-B53B-T48L0TA09199";

  // Publishes a new cloud-storage service and returns its id, whatever the server half says. Its
  // notices go to `owner` while it lives.
  uint32_t startRpcServer(std::weak_ptr<ICloudDiskServiceOwner> owner = {});
  void sendData(uint32_t serviceId, const QString& text);
  void stopRpcServer(uint32_t serviceId);
  std::optional<RpcServerType> getTypeById(uint32_t serviceId) const;
  std::shared_ptr<ICloudDiskServiceOwner> ownerOf(uint32_t serviceId) const;

  // Tests and tools choose the server half; none: the library's.
  void setBackend(std::shared_ptr<IRpcServerBackend> backend);

 private:
  RpcServerManager();
  IRpcServerBackend& backend();

  struct Running {
    RpcServerType type;
    std::weak_ptr<ICloudDiskServiceOwner> owner;
  };

  uint32_t _counter = 0;
  std::map<uint32_t, Running> _services;
  std::shared_ptr<RpcServerListener> _listener;
  std::shared_ptr<IRpcServerBackend> _backend;
};
