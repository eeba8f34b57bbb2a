#include "hostile_server.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <fstream>
#include <string>

#include "test_pki.h"

namespace vn::test::hostile {

namespace {

constexpr qint64 kPumpHighWater = 256 * 1024;

QByteArray readFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Raw deflate or gzip of `size` zero bytes, made in steps so the input never sits in memory.
QByteArray compressZeros(qint64 size, bool gzip) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, gzip ? 31 : -15, 8, Z_DEFAULT_STRATEGY);
  const QByteArray zeros(1024 * 1024, '\0');
  QByteArray out;
  char chunk[65536];
  qint64 left = size;
  do {
    const qint64 take = std::min<qint64>(left, zeros.size());
    left -= take;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    zs.avail_in = static_cast<uInt>(take);
    const int flush = left > 0 ? Z_NO_FLUSH : (gzip ? Z_FINISH : Z_SYNC_FLUSH);
    do {
      zs.next_out = reinterpret_cast<Bytef*>(chunk);
      zs.avail_out = sizeof(chunk);
      deflate(&zs, flush);
      out.append(chunk, static_cast<qsizetype>(sizeof(chunk) - zs.avail_out));
    } while (zs.avail_out == 0);
  } while (left > 0);
  deflateEnd(&zs);
  if (!gzip && out.endsWith(QByteArray("\x00\x00\xff\xff", 4))) out.chop(4);
  return out;
}

QByteArray serverFrame(quint8 firstByte, const QByteArray& payload) {
  QByteArray out;
  out.append(char(firstByte));
  const quint64 len = quint64(payload.size());
  if (len < 126) {
    out.append(char(len));
  } else if (len <= 0xFFFF) {
    out.append(char(126));
    out.append(char(len >> 8));
    out.append(char(len & 0xFF));
  } else {
    out.append(char(127));
    for (int i = 7; i >= 0; --i) out.append(char((len >> (8 * i)) & 0xFF));
  }
  out.append(payload);
  return out;
}

QByteArray headerValue(const QByteArray& head, const QByteArray& lowerName) {
  for (const QByteArray& line : head.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == lowerName) return line.mid(colon + 1).trimmed();
  }
  return {};
}


}  // namespace

struct Stats {
  std::atomic<int> connections{0};
  std::atomic<int> requests{0};
  std::atomic<qint64> bytesSent{0};
  std::atomic<qint64> pings{0};
  QMutex mutex;
  QByteArray lastHead;
};

// One client connection, living on the server thread.
class Connection final : public QObject {
 public:
  Connection(QTcpSocket* socket, Script script, QByteArray compressed, Stats& stats)
      : _socket(socket), _script(std::move(script)), _compressed(std::move(compressed)), _stats(stats) {
    socket->setParent(this);
    QObject::connect(socket, &QIODevice::readyRead, this, [this] { onReadyRead(); });
    QObject::connect(socket, &QIODevice::bytesWritten, this, [this](qint64 n) {
      _stats.bytesSent += n;
      pump();
    });
    // A TLS socket's own bytesWritten comes when it has encrypted, not when the kernel took it.
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
      QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this] { pump(); });
    QObject::connect(socket, &QAbstractSocket::disconnected, this, [this] { deleteLater(); });
  }

 private:
  void onReadyRead() {
    if (_headRead) {
      if (_script.play != Play::pingFlood) _socket->readAll();
      return;
    }
    _head += _socket->readAll();
    const qsizetype end = _head.indexOf("\r\n\r\n");
    if (end < 0) return;
    _headRead = true;
    _head.truncate(end);
    {
      QMutexLocker lock(&_stats.mutex);
      _stats.lastHead = _head;
    }
    ++_stats.requests;
    begin();
  }

  QByteArray upgradeAnswer(bool deflate, bool keepContext = false) const {
    const QByteArray key = headerValue(_head, "sec-websocket-key");
    const QByteArray accept =
        QCryptographicHash::hash(QByteArray(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"), QCryptographicHash::Sha1).toBase64();
    QByteArray answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " + accept + "\r\n";
    if (deflate && keepContext) answer += "Sec-WebSocket-Extensions: permessage-deflate\r\n";
    else if (deflate) answer += "Sec-WebSocket-Extensions: permessage-deflate; server_no_context_takeover\r\n";
    return answer + "\r\n";
  }

  void begin() {
    switch (_script.play) {
      case Play::closeAfterRequest:
        _socket->disconnectFromHost();
        return;
      case Play::finAfterBytes:
        _socket->write(upgradeAnswer(false).left(_script.bytes));
        _socket->disconnectFromHost();  // after the bytes are out
        return;
      case Play::resetAfterBytes: {
        _socket->write(upgradeAnswer(false).left(_script.bytes));
        _socket->flush();
        _socket->waitForBytesWritten(1000);
        const linger hard{1, 0};
        ::setsockopt(int(_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        _socket->abort();
        return;
      }
      case Play::dribbleAnswer:
        _trickle = upgradeAnswer(false);
        startTrickle();
        return;
      case Play::pingFlood:
        // From here on nothing is read: what the client sends stays in its own queue.
        _socket->setReadBufferSize(4096);
        _socket->write(upgradeAnswer(false));
        _pumping = true;
        pump();
        return;
      case Play::inflateFlood:
      case Play::inflateFloodKeepingContext:
        _socket->write(upgradeAnswer(true, _script.play == Play::inflateFloodKeepingContext));
        _pumping = true;
        pump();
        return;
      case Play::chunkedForever:
        _socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + _script.contentType +
                       "\r\nTransfer-Encoding: chunked\r\n\r\n");
        _socket->write(QByteArray("1\r\n[\r\n"));
        _pumping = true;
        pump();
        return;
      case Play::dribbleBody:
        _socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + _script.contentType + "\r\nContent-Length: 1000\r\n\r\n");
        _trickle = QByteArray(1000, ' ');
        startTrickle();
        return;
      case Play::body:
        _socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + _script.contentType +
                       "\r\nContent-Length: " + QByteArray::number(_script.body.size()) + "\r\n\r\n");
        _socket->write(_script.body);
        return;
      case Play::gzipBomb:
        _socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + _script.contentType +
                       "\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(_compressed.size()) +
                       "\r\n\r\n");
        _socket->write(_compressed);
        return;
    }
  }

  void startTrickle() {
    auto* timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this, timer] {
      if (_trickle.isEmpty()) {
        timer->stop();
        return;
      }
      _socket->write(_trickle.left(1));
      _trickle.remove(0, 1);
    });
    timer->start(std::max(1, _script.intervalMs));
  }

  void pump() {
    if (!_pumping || _socket->state() != QAbstractSocket::ConnectedState) return;
    while (pending() < kPumpHighWater) {
      switch (_script.play) {
        case Play::pingFlood:
          send(serverFrame(0x89, QByteArray(125, 'p')));
          ++_stats.pings;
          break;
        case Play::inflateFlood:
        case Play::inflateFloodKeepingContext:
          // Each message starts a fresh deflate stream ended by a sync flush, which also reads
          // as the next part of one stream whose context carries over.
          send(serverFrame(0xC2, _compressed));
          break;
        case Play::chunkedForever: {
          static const QByteArray chunk = []() -> QByteArray {
            QByteArray items;
            while (items.size() < 65536 - 32) items += R"({"remote_id":"123456789","n":"x"},)";
            return QByteArray::number(items.size(), 16) + "\r\n" + items + "\r\n";
          }();
          send(chunk);
          break;
        }
        default:
          return;
      }
    }
  }

  void send(const QByteArray& bytes) { _socket->write(bytes); }

  // What still waits in this process, plain and encrypted.
  qint64 pending() const {
    qint64 n = _socket->bytesToWrite();
    if (auto* ssl = qobject_cast<QSslSocket*>(_socket)) n += ssl->encryptedBytesToWrite();
    return n;
  }

  QTcpSocket* _socket;
  Script _script;
  QByteArray _compressed;
  Stats& _stats;
  QByteArray _head;
  QByteArray _trickle;
  bool _headRead = false;
  bool _pumping = false;
};

class Listener final : public QTcpServer {
 public:
  Listener(bool tls, Stats& stats) : _tls(tls), _stats(stats) {
    if (tls) {
      const auto& pki = vn::test::peers::TestPki::instance();
      _cert = QSslCertificate(readFile(pki.certificate("localhost")));
      _key = QSslKey(readFile(pki.key("localhost")), QSsl::Rsa);
      if (_key.isNull()) _key = QSslKey(readFile(pki.key("localhost")), QSsl::Ec);
    }
  }

  void setScript(const Script& script) {
    QByteArray compressed;
    if (script.play == Play::inflateFlood || script.play == Play::inflateFloodKeepingContext)
      compressed = compressZeros(script.bytes, false);
    if (script.play == Play::gzipBomb) compressed = compressZeros(script.bytes, true);
    QMutexLocker lock(&_mutex);
    _script = script;
    _compressed = compressed;
  }

 protected:
  void incomingConnection(qintptr descriptor) override {
    QTcpSocket* socket = nullptr;
    if (_tls) {
      auto* ssl = new QSslSocket;
      ssl->setLocalCertificate(_cert);
      ssl->setPrivateKey(_key);
      ssl->setSocketDescriptor(descriptor);
      ssl->startServerEncryption();
      socket = ssl;
    } else {
      socket = new QTcpSocket;
      socket->setSocketDescriptor(descriptor);
    }
    ++_stats.connections;
    QMutexLocker lock(&_mutex);
    // The listener owns its links, so closing the server ends them all.
    (new Connection(socket, _script, _compressed, _stats))->setParent(this);
  }

 private:
  bool _tls;
  Stats& _stats;
  QSslCertificate _cert;
  QSslKey _key;
  QMutex _mutex;
  Script _script;
  QByteArray _compressed;
};

struct HostileServer::Impl {
  bool tls = false;
  Stats stats;
  QThread thread;
  Listener* listener = nullptr;
  quint16 port = 0;
};

HostileServer::HostileServer(bool tls) : _impl(std::make_unique<Impl>()) {
  _impl->tls = tls;
  if (tls) (void)vn::test::peers::TestPki::instance();  // made before the thread needs it
  _impl->thread.start();
  QObject context;
  context.moveToThread(&_impl->thread);
  QMetaObject::invokeMethod(
      &context,
      [this] {
        _impl->listener = new Listener(_impl->tls, _impl->stats);
        _impl->listener->listen(QHostAddress::LocalHost, 0);
        _impl->port = _impl->listener->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

HostileServer::~HostileServer() {
  QObject context;
  context.moveToThread(&_impl->thread);
  QMetaObject::invokeMethod(
      &context,
      [this] {
        delete _impl->listener;
        _impl->listener = nullptr;
      },
      Qt::BlockingQueuedConnection);
  _impl->thread.quit();
  _impl->thread.wait();
}

void HostileServer::play(const Script& script) { _impl->listener->setScript(script); }

quint16 HostileServer::port() const { return _impl->port; }

QString HostileServer::url(const QString& scheme, const QString& path) const {
  return scheme + QStringLiteral("://localhost:") + QString::number(_impl->port) + path;
}

int HostileServer::connections() const { return _impl->stats.connections; }
int HostileServer::requests() const { return _impl->stats.requests; }
qint64 HostileServer::bytesSent() const { return _impl->stats.bytesSent; }
qint64 HostileServer::pingsSent() const { return _impl->stats.pings; }

QByteArray HostileServer::lastRequestHead() const {
  QMutexLocker lock(&_impl->stats.mutex);
  return _impl->stats.lastHead;
}

void trustTestAuthority() {
  const auto& pki = vn::test::peers::TestPki::instance();
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.addCaCertificates(QSslCertificate::fromData(readFile(pki.caPem())));
  QSslConfiguration::setDefaultConfiguration(config);
}

qint64 residentBytes(bool trimFirst) {
  // Memory freed to the allocator but kept by it is not the program's.
  if (trimFirst) malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  qint64 size = 0;
  qint64 resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

struct PeakResident::Impl {
  QTimer timer;
  qint64 start = 0;
  qint64 peak = 0;
};

PeakResident::PeakResident() : _impl(std::make_unique<Impl>()) {
  _impl->start = residentBytes(true);
  _impl->peak = _impl->start;
  QObject::connect(&_impl->timer, &QTimer::timeout,
                   [impl = _impl.get()] { impl->peak = std::max(impl->peak, residentBytes(true)); });
  _impl->timer.start(20);
}

PeakResident::~PeakResident() = default;

qint64 PeakResident::growth() const { return std::max(_impl->peak, residentBytes(true)) - _impl->start; }

qint64 PeakResident::heldNow() const { return residentBytes(true) - _impl->start; }

struct UiLatencyProbe::Impl {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 worst = 0;
  int ticks = 0;
};

UiLatencyProbe::UiLatencyProbe() : _impl(std::make_unique<Impl>()) {
  _impl->clock.start();
  _impl->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_impl->timer, &QTimer::timeout, [impl = _impl.get()] {
    const qint64 now = impl->clock.elapsed();
    impl->worst = std::max(impl->worst, now - impl->last - 10);
    impl->last = now;
    ++impl->ticks;
  });
  _impl->timer.start(10);
}

UiLatencyProbe::~UiLatencyProbe() = default;

qint64 UiLatencyProbe::worstMs() const {
  // A loop that is stuck right now counts as well as one that was stuck.
  return std::max(_impl->worst, _impl->clock.elapsed() - _impl->last - 10);
}

int UiLatencyProbe::ticks() const { return _impl->ticks; }

}  // namespace vn::test::hostile
