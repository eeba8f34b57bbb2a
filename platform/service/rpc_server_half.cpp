#include "rpc_server_half.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtCore/QFile>

#include "runtime_folder.h"
#include "unix_socket.h"

namespace vn::service_standin {

namespace {

constexpr uint32_t kServerScope = 11;

void closeFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

RpcServerHalf& RpcServerHalf::instance() {
  static RpcServerHalf half;
  return half;
}

RpcServerHalf::~RpcServerHalf() {
  std::map<uint32_t, std::unique_ptr<Service>> services;
  {
    std::lock_guard lock(_mutex);
    services.swap(_services);
  }
  for (auto& [id, service] : services) {
    if (service->wakeFd[1] >= 0) {
      const char byte = 0;
      [[maybe_unused]] const auto written = ::write(service->wakeFd[1], &byte, 1);
    }
    if (service->thread.joinable()) {
      service->thread.join();
    }
  }
}

void RpcServerHalf::attach(void* apiData, int64_t port) {
  const VnNativeApi* api = nullptr;
  const bool ok = vn_native_api_init(apiData, &api) == VN_NATIVE_API_OK;
  std::lock_guard lock(_mutex);
  _api = ok ? api : nullptr;
  _port = port;
}

uint32_t RpcServerHalf::createServer() {
  std::lock_guard lock(_mutex);
  return _nextServer++;
}

bool RpcServerHalf::start(uint32_t serviceId, const QString& name) {
  const QString path = runtimePath(name);
  if (path.isEmpty() || name.contains(u'/')) {
    return false;
  }
  std::lock_guard lock(_mutex);
  if (_services.count(serviceId) != 0) {
    return false;
  }
  auto service = std::make_unique<Service>();
  service->path = path;
  service->listenFd = listenUnix(path);
  if (service->listenFd < 0 || ::pipe(service->wakeFd) != 0) {
    closeFd(service->listenFd);
    return false;
  }
  Service* raw = service.get();
  service->thread = std::thread([this, serviceId, raw] { serve(serviceId, raw); });
  _services.emplace(serviceId, std::move(service));
  return true;
}

bool RpcServerHalf::write(uint32_t serviceId, const QByteArray& text) {
  int fd = -1;
  {
    std::lock_guard lock(_mutex);
    const auto it = _services.find(serviceId);
    if (it == _services.end()) {
      return false;
    }
    fd = it->second->peerFd;
  }
  return fd >= 0 && writeAll(fd, text + '\n');
}

bool RpcServerHalf::stop(uint32_t serviceId) {
  std::unique_ptr<Service> service;
  {
    std::lock_guard lock(_mutex);
    const auto it = _services.find(serviceId);
    if (it == _services.end()) {
      return false;
    }
    service = std::move(it->second);
    _services.erase(it);
  }
  const char byte = 0;
  [[maybe_unused]] const auto written = ::write(service->wakeFd[1], &byte, 1);
  if (service->thread.joinable()) {
    service->thread.join();
  }
  return true;
}

void RpcServerHalf::setPeer(uint32_t serviceId, int fd) {
  std::lock_guard lock(_mutex);
  const auto it = _services.find(serviceId);
  if (it != _services.end()) {
    it->second->peerFd = fd;
  }
}

void RpcServerHalf::serve(uint32_t serviceId, Service* service) {
  QByteArray buffer;
  int peer = -1;
  while (true) {
    pollfd fds[3] = {{service->wakeFd[0], POLLIN, 0}, {service->listenFd, POLLIN, 0}, {peer, POLLIN, 0}};
    if (::poll(fds, peer >= 0 ? 3 : 2, -1) < 0) {
      continue;
    }
    if (fds[0].revents != 0) {
      break;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      const int accepted = ::accept(service->listenFd, nullptr, nullptr);
      if (accepted >= 0) {
        if (!peerIsSameUser(accepted)) {
          ::close(accepted);
        } else {
          setPeer(serviceId, -1);
          closeFd(peer);
          peer = accepted;
          buffer.clear();
          setPeer(serviceId, peer);
          post(0, serviceId, {});
        }
      }
    }
    if (peer >= 0 && fds[2].revents != 0) {
      char chunk[4096];
      const ssize_t got = ::read(peer, chunk, sizeof(chunk));
      if (got <= 0) {
        setPeer(serviceId, -1);
        closeFd(peer);
        continue;
      }
      buffer.append(chunk, static_cast<qsizetype>(got));
      qsizetype end = buffer.indexOf('\n');
      while (end >= 0) {
        post(1, serviceId, buffer.left(end));
        buffer.remove(0, end + 1);
        end = buffer.indexOf('\n');
      }
    }
  }
  setPeer(serviceId, -1);
  closeFd(peer);
  closeFd(service->listenFd);
  closeFd(service->wakeFd[0]);
  closeFd(service->wakeFd[1]);
  QFile::remove(service->path);
}

void RpcServerHalf::post(uint32_t type, uint32_t serviceId, const QByteArray& line) {
  std::lock_guard lock(_mutex);
  if (_api == nullptr) {
    return;
  }
  auto header = std::make_unique<StandinMsgHeader>();
  header->scope = kServerScope;
  header->type = type;
  header->id = serviceId;
  NativeMessage message;
  message.addInteger(static_cast<int64_t>(reinterpret_cast<intptr_t>(header.get())));
  message.addText(QByteArrayLiteral("0"));
  if (type == 1) {
    message.addText(line);
  }
  _headers.push_back(std::move(header));
  _api->post(_port, message.value());
}

}  // namespace vn::service_standin
