#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <optional>

class QTcpSocket;

// The proxy kinds of the network page, in the order their labels are picked by.
enum class ProxyType { autoDetect, HTTP, SOCKS5 };

// What a proxy test is asked: the proxy and the credentials typed into the form (untrimmed).
struct ProxyTestRequest {
  QString host;
  quint16 port = 0;
  ProxyType type = ProxyType::HTTP;
  QString userName;
  QString password;
  QString domain;
};

// A short handshake with a proxy before anything is stored: HTTP (and the system proxy) answer a
// CONNECT to the proxy's own address with a 2xx status, SOCKS5 accepts the greeting and, with
// credentials, the user name and password. One test at a time; cancel() ends the running one
// with false at once. The socket never outlives the test.
class ProxyTester final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kTimeout{3000};

  explicit ProxyTester(QObject* parent = nullptr);
  ~ProxyTester() override;

  QCoro::Task<bool> test(ProxyTestRequest request);
  void cancel();
  bool isRunning() const { return _socket != nullptr; }

  // "domain\user" when both are given, else the user name; both trimmed.
  static QString identity(const ProxyTestRequest& request);
  static bool hasCredentials(const ProxyTestRequest& request);
  static QByteArray httpConnectRequest(const ProxyTestRequest& request);
  // The status line's code is 200..299.
  static bool httpAnswerAccepted(const QByteArray& chunk);

 private:
  // Suspends until something happens on the socket, the test is cancelled or `timeout` passes
  // (false then).
  struct Wait {
    ProxyTester* tester;
    std::chrono::milliseconds timeout;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return !tester->_timedOut; }
  };
  // Something happened on the socket (or the test was cancelled): the waiting step looks again.
  void wake();
  QCoro::Task<bool> connectSocket(QTcpSocket* socket, QString host, quint16 port);
  // The next chunk of received bytes; none on timeout, a closed stream, an error or cancel.
  QCoro::Task<std::optional<QByteArray>> readChunk(QTcpSocket* socket);
  QCoro::Task<bool> runHttp(QTcpSocket* socket, ProxyTestRequest request);
  QCoro::Task<bool> runSocks5(QTcpSocket* socket, ProxyTestRequest request);

  QPointer<QTcpSocket> _socket;
  bool _cancelled = false;
  bool _timedOut = false;
  std::coroutine_handle<> _waiting;
  QTimer _timer;
};
