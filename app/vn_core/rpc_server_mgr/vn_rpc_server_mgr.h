#pragma once

#include <QtCore/QString>

#include <cstdint>

// The engine's single server instance of the server half; its creation opens and starts the
// server half and creates the instance.
class VNRpcServerMgr final {
 public:
  static VNRpcServerMgr& share();

  uint32_t serverIdx() const { return _serverIdx; }
  // The texts go as NUL-terminated UTF-8 copies freed after the call; results are not read.
  void startService(uint32_t serviceId, const QString& endpointName);
  void writeData(uint32_t serviceId, const QString& text);
  void stopService(uint32_t serviceId);

 private:
  VNRpcServerMgr();

  uint32_t _serverIdx = 0;
};
