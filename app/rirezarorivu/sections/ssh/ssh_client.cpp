#include "ssh_client.h"

#include <QtCore/QMetaObject>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <coroutine>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "ssh_port.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The SSH library's calls, reached only once a connect has found its module.
const SshApi& ssh() { return *sshApi(); }

// Opens a TCP connection within `timeoutMs`; the socket, or -1 with `error` set.
// `publish` learns each socket while it connects, so that a closing client can cut the wait.
int sshClientOpenSocket(const QString& host, int port, int timeoutMs, QString& error,
                        const std::function<void(int)>& publish) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray service = QByteArray::number(port);
  const int rc = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
  if (rc != 0 || found == nullptr) {
    error = u"cannot resolve "_s + host + u": "_s + QString::fromUtf8(::gai_strerror(rc));
    return -1;
  }
  int fd = -1;
  int lastErrno = 0;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) {
      lastErrno = errno;
      continue;
    }
    publish(fd);
    int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (r != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      r = ::poll(&p, 1, timeoutMs);
      if (r == 1) {
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        r = soError == 0 ? 0 : -1;
        errno = soError;
      } else {
        errno = (r == 0 || errno == 0) ? ETIMEDOUT : errno;
        r = -1;
      }
    }
    if (r == 0) break;
    lastErrno = errno;
    publish(-1);
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd < 0) {
    error = u"cannot connect to "_s + host + u":"_s + QString::number(port) + u": "_s +
            QString::fromUtf8(std::strerror(lastErrno != 0 ? lastErrno : ECONNREFUSED));
    return -1;
  }
  // libssh drives the socket in blocking mode; the worker polls it before reading.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

QString sshClientError(ssh_session session) { return QString::fromUtf8(ssh().getError(session)); }

// Whether the processor has AES and carry-less multiplication instructions, which make AES-GCM
// the cheapest of the ciphers offered.
bool sshClientHasAesInstructions() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("aes") && __builtin_cpu_supports("pclmul");
#elif defined(__aarch64__)
  const unsigned long caps = ::getauxval(AT_HWCAP);
  return (caps & HWCAP_AES) != 0 && (caps & HWCAP_PMULL) != 0;
#else
  return false;
#endif
}

// One step's answer, handed from the worker to the awaiting coroutine on the client's thread.
template <typename T>
struct SshStepState {
  std::optional<T> value;
  std::coroutine_handle<> waiting;

  // On the client's thread: stores the answer and resumes the coroutine that waits for it.
  void deliver(T result) {
    value = std::move(result);
    if (const std::coroutine_handle<> h = std::exchange(waiting, nullptr)) h.resume();
  }
};

template <typename T>
struct SshStepAwaiter {
  std::shared_ptr<SshStepState<T>> state;
  bool await_ready() const noexcept { return state->value.has_value(); }
  void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
  T await_resume() { return std::move(*state->value); }
};

// Delivers `result` on the application's thread. Not through the client, whose queued calls die
// with it: a client destroyed mid-step still lets its waiting coroutine end.
template <typename T>
void sshDeliverStep(std::shared_ptr<SshStepState<T>> state, T result) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [state, result = std::move(result)]() mutable { state->deliver(std::move(result)); },
      Qt::QueuedConnection);
}

// Output read on the worker and not yet taken by the window's thread, in the order the server
// sent it. Bounded: the worker stops reading at `kCapacity`; the window takes at most `kTurn`
// bytes a turn of its event loop, so input and painting come between the turns.
class SshOutputHandOver {
 public:
  static constexpr qsizetype kCapacity = 1024 * 1024;
  static constexpr qsizetype kTurn = 128 * 1024;

  struct Piece {
    bool isStderr = false;
    QByteArray bytes;
  };
  struct Turn {
    std::vector<Piece> pieces;
    std::optional<int> endStatus;
    bool more = false;
    // The worker stopped reading at the capacity and this turn made room: it has to be woken.
    bool madeRoom = false;
  };

  bool full() const {
    const std::lock_guard lock(_mutex);
    return _bytes >= kCapacity;
  }
  qsizetype bytes() const {
    const std::lock_guard lock(_mutex);
    return _bytes;
  }
  // Worker: true when the window has to be told (it was not told since it last took all).
  bool put(bool isStderr, QByteArray&& bytes) {
    const std::lock_guard lock(_mutex);
    _bytes += bytes.size();
    if (!_pieces.empty() && _pieces.back().isStderr == isStderr && _pieces.back().bytes.size() < kTurn) {
      _pieces.back().bytes += bytes;
    } else {
      _pieces.push_back(Piece{isStderr, std::move(bytes)});
    }
    return !std::exchange(_told, true);
  }
  // Worker: the shell ended with `status`, after the output put so far.
  bool end(int status) {
    const std::lock_guard lock(_mutex);
    _endStatus = status;
    return !std::exchange(_told, true);
  }
  // Window: the next turn's output; once nothing is left, the next put tells the window again.
  Turn take() {
    const std::lock_guard lock(_mutex);
    Turn turn;
    const bool wasFull = _bytes >= kCapacity;
    qsizetype budget = kTurn;
    while (!_pieces.empty() && budget > 0) {
      Piece& front = _pieces.front();
      if (front.bytes.size() <= budget) {
        budget -= front.bytes.size();
        turn.pieces.push_back(std::move(front));
        _pieces.pop_front();
      } else {
        turn.pieces.push_back(Piece{front.isStderr, front.bytes.left(budget)});
        front.bytes.remove(0, budget);
        budget = 0;
      }
    }
    _bytes -= kTurn - budget;
    turn.madeRoom = wasFull && _bytes < kCapacity;
    turn.more = !_pieces.empty();
    if (!turn.more) {
      turn.endStatus = std::exchange(_endStatus, std::nullopt);
      _told = false;
    }
    return turn;
  }

 private:
  mutable std::mutex _mutex;
  std::deque<Piece> _pieces;
  qsizetype _bytes = 0;
  std::optional<int> _endStatus;
  bool _told = false;
};

}  // namespace

// The thread that owns the libssh session. Steps come in as tasks; output and the shell's end go
// back to the client through queued calls.
class SshClient::Worker {
 public:
  explicit Worker(SshClient* owner) : _owner(owner) {
    _wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    _thread = std::thread([this] { _run(); });
  }

  ~Worker() {
    _stop = true;
    {
      // A step blocked on the network (connecting, a key exchange, a full window) returns now.
      const std::lock_guard lock(_fdMutex);
      if (_liveFd >= 0) ::shutdown(_liveFd, SHUT_RDWR);
    }
    _signal();
    if (_thread.joinable()) _thread.join();
    // Steps that never ran still answer their callers, as failed.
    for (auto& task : _tasks) task(false);
    _closeSession();
    ::close(_wake);
  }

  // `task(true)` runs the step on the worker; `task(false)` tells it that the client is going.
  void post(std::function<void(bool run)> task) {
    {
      const std::lock_guard lock(_mutex);
      _tasks.push_back(std::move(task));
    }
    _signal();
  }

  // Worker-thread steps.
  SshConnectResult connectTo(const QString& host, int port, int timeoutMs) {
    SshConnectResult result;
    if (_session != nullptr) {
      result.error = u"already connected"_s;
      return result;
    }
    if (sshApi() == nullptr) {
      result.error = sshLoadError();
      return result;
    }
    const int fd = sshClientOpenSocket(host, port, timeoutMs, result.error, [this](int live) {
      const std::lock_guard lock(_fdMutex);
      _liveFd = live;
    });
    if (fd < 0) return result;
    _session = ssh().newSession();
    if (_session == nullptr) {
      {
        const std::lock_guard lock(_fdMutex);
        _liveFd = -1;
      }
      ::close(fd);
      result.error = u"cannot create an SSH session"_s;
      return result;
    }
    socket_t socket = fd;
    long timeoutSeconds = std::max(1, timeoutMs / 1000);
    int verbosity = SSH_LOG_NOLOG;
    ssh().optionsSet(_session, SSH_OPTIONS_HOST, host.toUtf8().constData());
    ssh().optionsSet(_session, SSH_OPTIONS_FD, &socket);
    ssh().optionsSet(_session, SSH_OPTIONS_TIMEOUT, &timeoutSeconds);
    ssh().optionsSet(_session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
    // No user configuration file of this machine changes where or how the window connects.
    int noConfig = 0;
    ssh().optionsSet(_session, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
    if (const QByteArray ciphers = SshClient::preferredCiphers(); !ciphers.isEmpty()) {
      ssh().optionsSet(_session, SSH_OPTIONS_CIPHERS_C_S, ciphers.constData());
      ssh().optionsSet(_session, SSH_OPTIONS_CIPHERS_S_C, ciphers.constData());
    }
    if (ssh().connect(_session) != SSH_OK) {  // the session owns the socket from here on
      result.error = sshClientError(_session);
      _closeSession();
      return result;
    }
    ssh_key key = nullptr;
    if (ssh().getServerPublickey(_session, &key) != SSH_OK || key == nullptr) {
      result.error = u"the server sent no host key"_s;
      _closeSession();
      return result;
    }
    unsigned char* hash = nullptr;
    size_t hashLength = 0;
    const int hashed = ssh().getPublickeyHash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength);
    result.hostKey.type = QString::fromUtf8(ssh().keyTypeToChar(ssh().keyType(key)));
    ssh().keyFree(key);
    if (hashed != SSH_OK) {
      result.error = u"cannot hash the host key"_s;
      _closeSession();
      return result;
    }
    const QByteArray digest(reinterpret_cast<const char*>(hash), static_cast<qsizetype>(hashLength));
    ssh().cleanPubkeyHash(&hash);
    result.hostKey.fingerprint =
        u"SHA256:"_s + QString::fromLatin1(digest.toBase64(QByteArray::OmitTrailingEquals));
    result.ok = true;
    return result;
  }

  SshStepResult authenticate(const QByteArray& user, QByteArray password) {
    SshStepResult result;
    if (_session == nullptr) {
      result.error = u"not connected"_s;
      return result;
    }
    ssh().optionsSet(_session, SSH_OPTIONS_USER, user.constData());
    const int rc = ssh().userauthPassword(_session, nullptr, password.constData());
    password.fill('\0');
    if (rc == SSH_AUTH_SUCCESS) {
      result.ok = true;
    } else {
      result.error = rc == SSH_AUTH_DENIED ? u"authentication denied"_s : sshClientError(_session);
    }
    return result;
  }

  SshStepResult openShell(const SshPtyConfig& pty) {
    SshStepResult result;
    if (_session == nullptr) {
      result.error = u"not connected"_s;
      return result;
    }
    _channel = ssh().channelNew(_session);
    if (_channel == nullptr || ssh().channelOpenSession(_channel) != SSH_OK ||
        ssh().channelRequestPtySize(_channel, pty.terminalType.toUtf8().constData(), std::max(1, pty.columns),
                                    std::max(1, pty.rows)) != SSH_OK ||
        ssh().channelRequestShell(_channel) != SSH_OK) {
      result.error = sshClientError(_session);
      if (_channel != nullptr) ssh().channelFree(_channel);
      _channel = nullptr;
      return result;
    }
    result.ok = true;
    return result;
  }

  void write(const QByteArray& bytes) {
    if (_channel == nullptr || _ended) return;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
      const int n = ssh().channelWrite(_channel, bytes.constData() + sent, static_cast<uint32_t>(bytes.size() - sent));
      if (n <= 0) return;
      sent += n;
    }
  }

  void changeWindowSize(int columns, int rows) {
    if (_channel == nullptr || _ended) return;
    ssh().channelChangePtySize(_channel, std::max(1, columns), std::max(1, rows));
  }

  void _closeSession() {
    if (_channel != nullptr) {
      ssh().channelClose(_channel);
      ssh().channelFree(_channel);
      _channel = nullptr;
    }
    if (_session != nullptr) {
      const std::lock_guard lock(_fdMutex);
      ssh().disconnect(_session);
      ssh().freeSession(_session);
      _session = nullptr;
      _liveFd = -1;
    }
  }

 private:
  void _signal() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(_wake, &one, sizeof one);
  }

  void _run() {
    while (!_stop) {
      std::deque<std::function<void(bool)>> tasks;
      {
        const std::lock_guard lock(_mutex);
        tasks.swap(_tasks);
      }
      for (auto& task : tasks) task(!_stop);
      if (_stop) break;
      // A full hand-over waits for the window, which wakes the worker when it took its part.
      const bool reading = _channel != nullptr && !_ended && !_handOver->full();
      pollfd fds[2] = {{_wake, POLLIN, 0}, {reading ? ssh().getFd(_session) : -1, POLLIN, 0}};
      ::poll(fds, reading ? 2 : 1, reading ? 200 : -1);
      if (fds[0].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(_wake, &count, sizeof count);
      }
      if (_channel != nullptr && !_ended && !_handOver->full()) _drain();
    }
  }

  // Reads what the server sent on both streams into the hand-over buffer, then checks for the
  // shell's end. Reading stops while the window has not taken what is already there: the
  // server's window then fills and it stops sending, so a flood never queues up unbounded here
  // or in the window's event queue.
  void _drain() {
    constexpr qsizetype kRead = 64 * 1024;
    bool starved = false;
    for (bool any = true; any && _channel != nullptr;) {
      any = false;
      for (const int isStderr : {0, 1}) {
        if (_handOver->full()) {
          starved = true;
          break;
        }
        // A large read becomes the piece the window gets as it is; a small one is copied out, so
        // that small pieces never each hold a whole read's room in the hand-over.
        if (_readBuffer.size() != kRead) _readBuffer.resize(kRead);
        const int n = ssh().channelReadNonblocking(_channel, _readBuffer.data(), kRead, isStderr);
        if (n > 0) {
          any = true;
          QByteArray piece;
          if (n >= kRead / 2) {
            _readBuffer.truncate(n);
            piece = std::exchange(_readBuffer, QByteArray());
          } else {
            piece = QByteArray(_readBuffer.constData(), n);
          }
          if (_handOver->put(isStderr != 0, std::move(piece))) _notifyOwner();
        }
      }
      if (starved) return;
    }
    if (_channel == nullptr) return;
    if (ssh().channelIsEof(_channel) != 0 || ssh().channelIsClosed(_channel) != 0 ||
        ssh().isConnected(_session) == 0) {
      _ended = true;
      const int status = ssh().channelGetExitStatus(_channel);
      _closeSession();
      // Told after the output still waiting in the hand-over.
      if (_handOver->end(status)) _notifyOwner();
    }
  }

  void _notifyOwner() {
    QMetaObject::invokeMethod(
        _owner, [owner = _owner] { owner->_deliverOutput(); }, Qt::QueuedConnection);
  }

 public:
  // Wakes the worker so it reads again once the window took output.
  void wake() { _signal(); }
  const std::shared_ptr<SshOutputHandOver>& handOver() const { return _handOver; }

 private:
  SshClient* _owner;
  std::thread _thread;
  std::mutex _mutex;
  std::deque<std::function<void(bool)>> _tasks;
  std::atomic<bool> _stop = false;
  int _wake = -1;
  std::mutex _fdMutex;
  int _liveFd = -1;  // the session's socket, under _fdMutex
  ssh_session _session = nullptr;
  ssh_channel _channel = nullptr;
  bool _ended = false;
  QByteArray _readBuffer;  // the next read's bytes; handed over whole when the read got any
  std::shared_ptr<SshOutputHandOver> _handOver = std::make_shared<SshOutputHandOver>();
};

QByteArray SshClient::preferredCiphers() {
  // libssh's own set, AES-256-GCM moved before ChaCha20-Poly1305: both are authenticated
  // encryption with 256-bit keys, and with AES instructions the GCM one costs both ends of a
  // flood of output less processor time. A server without it still gets ChaCha20-Poly1305.
  if (!sshClientHasAesInstructions()) return {};
  return QByteArrayLiteral(
      "aes256-gcm@openssh.com,chacha20-poly1305@openssh.com,aes128-gcm@openssh.com,aes256-ctr,aes192-ctr,aes128-ctr");
}

SshClient::SshClient(QObject* parent) : QObject(parent), _worker(std::make_unique<Worker>(this)) {
  // The module is opened by the thread that makes the client, before its worker needs it.
  sshApi();
}

SshClient::~SshClient() {
  *_alive = false;
  _worker.reset();
}

QCoro::Task<SshConnectResult> SshClient::connectToHost(QString host, int port, int timeoutMs) {
  auto state = std::make_shared<SshStepState<SshConnectResult>>();
  _worker->post([worker = _worker.get(), state, host, port, timeoutMs](bool run) {
    sshDeliverStep(state, run ? worker->connectTo(host, port, timeoutMs) : SshConnectResult{false, u"closed"_s, {}});
  });
  SshStepAwaiter<SshConnectResult> answer{state};
  SshConnectResult result = co_await answer;
  co_return result;
}

QCoro::Task<SshStepResult> SshClient::authenticatePassword(QString user, std::function<QString()> password) {
  auto state = std::make_shared<SshStepState<SshStepResult>>();
  QByteArray secret = password ? password().toUtf8() : QByteArray();
  _worker->post([worker = _worker.get(), state, userName = user.toUtf8(), secret](bool run) mutable {
    SshStepResult result = run ? worker->authenticate(userName, std::move(secret)) : SshStepResult{false, u"closed"_s};
    secret.fill('\0');
    sshDeliverStep(state, std::move(result));
  });
  secret.fill('\0');
  SshStepAwaiter<SshStepResult> answer{state};
  SshStepResult result = co_await answer;
  co_return result;
}

QCoro::Task<SshStepResult> SshClient::openShell(SshPtyConfig pty) {
  auto state = std::make_shared<SshStepState<SshStepResult>>();
  _worker->post([worker = _worker.get(), state, pty](bool run) {
    sshDeliverStep(state, run ? worker->openShell(pty) : SshStepResult{false, u"closed"_s});
  });
  const std::shared_ptr<bool> alive = _alive;
  SshStepAwaiter<SshStepResult> answer{state};
  SshStepResult result = co_await answer;
  if (!*alive) co_return result;
  if (result.ok && !_ended) _shellOpen = true;
  co_return result;
}

void SshClient::write(const QByteArray& bytes) {
  if (!_shellOpen || _ended || bytes.isEmpty()) return;
  _worker->post([worker = _worker.get(), bytes](bool run) {
    if (run) worker->write(bytes);
  });
}

void SshClient::changeWindowSize(int columns, int rows, int, int) {
  if (!_shellOpen || _ended) return;
  _worker->post([worker = _worker.get(), columns, rows](bool run) {
    if (run) worker->changeWindowSize(columns, rows);
  });
}

void SshClient::close() {
  _shellOpen = false;
  _worker->post([worker = _worker.get()](bool run) {
    if (run) worker->_closeSession();
  });
}

qsizetype SshClient::pendingOutputBytes() const { return _worker->handOver()->bytes(); }

void SshClient::_deliverOutput() {
  SshOutputHandOver::Turn turn = _worker->handOver()->take();
  // A worker stopped at the capacity reads the next part while this one is shown; one still
  // reading needs no wake-up, which would cost both threads a system call for every turn.
  if (turn.madeRoom) _worker->wake();
  const std::shared_ptr<bool> alive = _alive;
  for (SshOutputHandOver::Piece& piece : turn.pieces) {
    if (piece.isStderr) {
      Q_EMIT stderrReceived(piece.bytes);
    } else {
      Q_EMIT stdoutReceived(piece.bytes);
    }
    if (!*alive) return;
  }
  if (turn.endStatus) _onShellEnded(*turn.endStatus);
  // The rest in a later turn of the event loop, after the keys and the paint waiting now.
  if (turn.more) QTimer::singleShot(0, this, &SshClient::_deliverOutput);
}

void SshClient::_onShellEnded(int status) {
  if (_ended) return;
  _ended = true;
  _shellOpen = false;
  _exitStatus = status;
  Q_EMIT shellEnded(status);
}
