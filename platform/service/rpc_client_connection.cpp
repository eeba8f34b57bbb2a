#include "rpc_client_connection.h"

#include <QtCore/QJsonDocument>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "rpc_client_library.h"
#include "runtime_folder.h"
#include "unix_socket.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(100);
constexpr qsizetype kMaxWireLine = 16 * 1024 * 1024;

}  // namespace

RpcClientConnection::RpcClientConnection(uint32_t index, RpcClientLibrary& library)
    : _index(index), _library(library) {}

RpcClientConnection::~RpcClientConnection() { stop(); }

bool RpcClientConnection::start(const QString& endpoint) {
  std::lock_guard lock(_mutex);
  if (_started) {
    return false;
  }
  _started = true;
  _stopping = false;
  _endpoint = endpoint;
  _thread = std::thread([this] { run(); });
  return true;
}

void RpcClientConnection::stop() {
  {
    std::lock_guard lock(_mutex);
    if (!_started) {
      return;
    }
    _stopping = true;
    if (_fd >= 0) {
      ::shutdown(_fd, SHUT_RDWR);
    }
  }
  _changed.notify_all();
  if (_thread.joinable()) {
    _thread.join();
  }
  std::lock_guard lock(_mutex);
  _started = false;
}

bool RpcClientConnection::waitConnect(uint32_t milliseconds) {
  std::unique_lock lock(_mutex);
  return _changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return _connected || _stopping; }) &&
         _connected;
}

bool RpcClientConnection::isConnected() const {
  std::lock_guard lock(_mutex);
  return _connected;
}

std::optional<QJsonValue> RpcClientConnection::call(const QString& fn, const QJsonArray& args,
                                                    int timeoutMs) {
  qint64 request = 0;
  {
    // Held while writing so that the connection's thread cannot close (and the system reuse)
    // the descriptor under the write.
    std::lock_guard write(_writeMutex);
    int fd = -1;
    {
      std::lock_guard lock(_mutex);
      if (!_connected || _fd < 0) {
        return std::nullopt;
      }
      request = _nextRequest++;
      fd = _fd;
    }
    const QJsonObject line{{u"re"_s, request}, {u"fn"_s, fn}, {u"args"_s, args}};
    if (!writeAll(fd, QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n')) {
      return std::nullopt;
    }
  }
  std::unique_lock lock(_mutex);
  const bool answered = _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return _answers.count(request) != 0 || !_connected || _stopping;
  });
  const auto it = _answers.find(request);
  if (!answered || it == _answers.end()) {
    return std::nullopt;
  }
  QJsonValue result = it->second;
  _answers.erase(it);
  return result;
}

void RpcClientConnection::run() {
  const QString path = runtimePath(_endpoint);
  std::unique_lock lock(_mutex);
  while (!_stopping) {
    lock.unlock();
    const int fd = path.isEmpty() ? -1 : connectUnix(path);
    lock.lock();
    if (fd < 0) {
      _changed.wait_for(lock, kRetryInterval, [this] { return _stopping; });
      continue;
    }
    if (_stopping) {
      ::close(fd);
      break;
    }
    _fd = fd;
    lock.unlock();
    readConnection(fd);
    {
      // Lock order: the write lock first, as in call().
      std::unique_lock write(_writeMutex);
      lock.lock();
      _fd = -1;
      ::close(fd);
    }
    const bool wasConnected = _connected;
    _connected = false;
    _answers.clear();
    _changed.notify_all();
    if (wasConnected) {
      lock.unlock();
      _library.postStatus(false);
      lock.lock();
    }
    if (!_stopping) {
      _changed.wait_for(lock, kRetryInterval, [this] { return _stopping; });
    }
  }
}

void RpcClientConnection::readConnection(int fd) {
  QByteArray buffer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    buffer.append(chunk, n);
    qsizetype newline;
    while ((newline = buffer.indexOf('\n')) >= 0) {
      const QByteArray line = buffer.left(newline);
      buffer.remove(0, newline + 1);
      handleLine(line);
    }
    if (buffer.size() > kMaxWireLine) {
      return;
    }
  }
}

void RpcClientConnection::setConnected(bool connected) {
  {
    std::lock_guard lock(_mutex);
    if (_connected == connected) {
      return;
    }
    _connected = connected;
  }
  _changed.notify_all();
  _library.postStatus(connected);
}

void RpcClientConnection::handleLine(const QByteArray& line) {
  const QJsonDocument document = QJsonDocument::fromJson(line);
  if (!document.isObject()) {
    return;
  }
  const QJsonObject object = document.object();
  if (object.contains("hello"_L1)) {
    setConnected(true);
  } else if (object.contains("re"_L1)) {
    {
      std::lock_guard lock(_mutex);
      _answers[object.value("re"_L1).toInteger()] = object.value("ret"_L1);
    }
    _changed.notify_all();
  } else if (object.value("post"_L1).isObject()) {
    _library.postFromService(object.value("post"_L1).toObject());
  }
}

}  // namespace vn::service_standin
