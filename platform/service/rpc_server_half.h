#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "native_message.h"
#include "vn_native_api.h"

namespace vn::service_standin {

// The server half of the stand-in library. A published service is a Unix-domain socket named
// after the service in the runtime folder (0700, so only this user reaches it); a peer of another
// user is refused. Each accepted peer is posted as scope 11 type 0 (header id = service id,
// item 1 "0"), each line it sends as type 1 (item 1 "0", item 2 the line). A service has one
// peer at a time: the newest connection replaces the older one. Written texts go to the peer as
// one line each.
class RpcServerHalf final {
 public:
  static RpcServerHalf& instance();
  ~RpcServerHalf();

  void attach(void* apiData, int64_t port);
  uint32_t createServer();
  bool start(uint32_t serviceId, const QString& name);
  bool write(uint32_t serviceId, const QByteArray& text);
  bool stop(uint32_t serviceId);

 private:
  struct Service {
    QString path;
    int listenFd = -1;
    int peerFd = -1;
    int wakeFd[2] = {-1, -1};
    std::thread thread;
  };

  RpcServerHalf() = default;
  void serve(uint32_t serviceId, Service* service);
  void post(uint32_t type, uint32_t serviceId, const QByteArray& line);
  void setPeer(uint32_t serviceId, int fd);

  std::mutex _mutex;
  const VnNativeApi* _api = nullptr;
  int64_t _port = 0;
  uint32_t _nextServer = 0;
  std::map<uint32_t, std::unique_ptr<Service>> _services;
  std::deque<std::unique_ptr<StandinMsgHeader>> _headers;  // read by the app later, in place
};

}  // namespace vn::service_standin
