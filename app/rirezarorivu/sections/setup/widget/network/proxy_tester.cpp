#include "proxy_tester.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QTcpSocket>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SocketDeleter {
  void operator()(QTcpSocket* socket) const {
    socket->abort();
    socket->deleteLater();
  }
};

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline) {
  return std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime()));
}

}  // namespace

ProxyTester::ProxyTester(QObject* parent) : QObject(parent) {
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  connect(&_timer, &QTimer::timeout, this, [this] {
    _timedOut = true;
    wake();
  });
}

// A test still waiting is ended here: only this object resumes it.
ProxyTester::~ProxyTester() { cancel(); }

void ProxyTester::cancel() {
  if (_socket == nullptr) return;
  _cancelled = true;
  _socket->abort();
  wake();
}

void ProxyTester::Wait::await_suspend(std::coroutine_handle<> handle) {
  tester->_timedOut = false;
  tester->_waiting = handle;
  tester->_timer.start(timeout);
}

void ProxyTester::wake() {
  if (!_waiting) return;
  _timer.stop();
  std::coroutine_handle<> waiting = std::exchange(_waiting, {});
  waiting.resume();
}

QString ProxyTester::identity(const ProxyTestRequest& request) {
  const QString user = request.userName.trimmed();
  const QString domain = request.domain.trimmed();
  if (!domain.isEmpty() && !user.isEmpty()) return domain + u'\\' + user;
  return user;
}

bool ProxyTester::hasCredentials(const ProxyTestRequest& request) {
  return !request.userName.trimmed().isEmpty() && !request.password.trimmed().isEmpty();
}

QByteArray ProxyTester::httpConnectRequest(const ProxyTestRequest& request) {
  const QByteArray target = request.host.toUtf8() + ':' + QByteArray::number(request.port);
  QByteArray text = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
  if (hasCredentials(request)) {
    const QByteArray pair = (identity(request) + u':' + request.password.trimmed()).toUtf8();
    text += "Proxy-Authorization: Basic " + pair.toBase64() + "\r\n";
  }
  text += "\r\n";
  return text;
}

bool ProxyTester::httpAnswerAccepted(const QByteArray& chunk) {
  const qsizetype end = chunk.indexOf("\r\n");
  const QByteArray line = end < 0 ? chunk : chunk.left(end);
  const QList<QByteArray> parts = line.split(' ');
  if (parts.size() < 2) return false;
  bool ok = false;
  const int code = parts.at(1).toInt(&ok);
  return ok && code >= 200 && code <= 299;
}

QCoro::Task<bool> ProxyTester::test(ProxyTestRequest request) {
  if (_socket != nullptr || request.host.isEmpty()) co_return false;
  _cancelled = false;
  std::unique_ptr<QTcpSocket, SocketDeleter> socket(new QTcpSocket());
  _socket = socket.get();
  connect(socket.get(), &QTcpSocket::connected, this, [this] { wake(); });
  connect(socket.get(), &QTcpSocket::readyRead, this, [this] { wake(); });
  connect(socket.get(), &QTcpSocket::disconnected, this, [this] { wake(); });
  connect(socket.get(), &QTcpSocket::errorOccurred, this, [this] { wake(); });
  bool result = false;
  const QString host = request.host;
  const quint16 port = request.port;
  const bool connected = co_await connectSocket(socket.get(), host, port);
  if (connected) {
    if (request.type == ProxyType::SOCKS5) {
      result = co_await runSocks5(socket.get(), std::move(request));
    } else {
      result = co_await runHttp(socket.get(), std::move(request));
    }
  }
  socket->disconnect(this);
  _socket = nullptr;
  const bool outcome = result && !_cancelled;
  co_return outcome;
}

QCoro::Task<bool> ProxyTester::connectSocket(QTcpSocket* socket, QString host, quint16 port) {
  const QDeadlineTimer deadline(kTimeout);
  socket->connectToHost(host, port);
  while (!_cancelled) {
    const auto state = socket->state();
    if (state == QAbstractSocket::ConnectedState) co_return true;
    if (state == QAbstractSocket::UnconnectedState || deadline.hasExpired()) co_return false;
    const bool woken = co_await Wait{this, remaining(deadline)};
    if (!woken) co_return false;
  }
  co_return false;
}

QCoro::Task<std::optional<QByteArray>> ProxyTester::readChunk(QTcpSocket* socket) {
  const QDeadlineTimer deadline(kTimeout);
  while (!_cancelled) {
    if (socket->bytesAvailable() > 0) {
      QByteArray chunk = socket->readAll();
      co_return chunk;
    }
    if (socket->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) co_return std::nullopt;
    const bool woken = co_await Wait{this, remaining(deadline)};
    if (!woken) co_return std::nullopt;
  }
  co_return std::nullopt;
}

QCoro::Task<bool> ProxyTester::runHttp(QTcpSocket* socket, ProxyTestRequest request) {
  socket->write(httpConnectRequest(request));
  const std::optional<QByteArray> answer = co_await readChunk(socket);
  co_return answer.has_value() && httpAnswerAccepted(*answer);
}

QCoro::Task<bool> ProxyTester::runSocks5(QTcpSocket* socket, ProxyTestRequest request) {
  const bool credentials = hasCredentials(request);
  const QByteArray user = identity(request).toUtf8();
  const QByteArray password = request.password.trimmed().toUtf8();
  if (credentials && (user.size() > 255 || password.size() > 255)) co_return false;
  const char method = credentials ? '\x02' : '\x00';
  socket->write(QByteArray("\x05\x01", 2) + method);
  const std::optional<QByteArray> greeting = co_await readChunk(socket);
  if (!greeting.has_value() || greeting->size() < 2 || greeting->at(0) != '\x05') co_return false;
  if (!credentials) co_return greeting->at(1) == '\x00';
  if (greeting->at(1) != '\x02') co_return false;
  QByteArray login(1, '\x01');
  login += char(user.size());
  login += user;
  login += char(password.size());
  login += password;
  socket->write(login);
  const std::optional<QByteArray> answer = co_await readChunk(socket);
  co_return answer.has_value() && answer->size() >= 2 && answer->at(1) == '\x00';
}
