#pragma once

#include <QtCore/QString>
#include <QtCore/QThread>

#include <atomic>
#include <memory>
#include <mutex>

#include "http_credential_rule.h"
#include "http_request_task.h"
#include "http_server_limits.h"

// The tool server's socket side: a thread of its own that shares nothing with the main thread.
// It binds 127.0.0.1 only, applies the limits and decides on the credential from the headers
// alone (a request without a valid token is answered before its body is read and is never counted
// in flight), posts each accepted request as an HttpRequestTask (queued signal) and writes the one
// result that comes back on the task's reply port. Its signals are delivered on the thread that
// owns this object.
class HttpServerIsolate final : public QThread {
  Q_OBJECT

 public:
  HttpServerIsolate(quint16 port, HttpServerLimits limits, QObject* parent = nullptr);
  ~HttpServerIsolate() override;
  Q_DISABLE_COPY_MOVE(HttpServerIsolate)

  // The "shutdown" command: the server closes at once (waiting clients are dropped), then
  // shutdownDone() follows. Safe from any thread.
  void requestShutdown();
  // Applies to every request whose head arrives after it; safe from any thread. Until the first
  // call the main side decides on every token.
  void setCredentialRule(HttpCredentialRule rule);

 Q_SIGNALS:
  // Bound and serving ("control_port").
  void controlPortReady(quint16 port);
  void taskPosted(HttpRequestTask task);
  // A request with a body to follow whose token the main side decides on (the back end's check),
  // before the body is read. The task carries no body; exactly one HttpResult goes back on its
  // reply port: status 200 admits the request, any other is the refusal written as its answer.
  void credentialAsked(HttpRequestTask head);
  void failed(HttpErrorResponse error);
  void shutdownDone();
  // The server thread's console lines, logged by the receiver ("info", "warning" or "error").
  void logLine(QString level, QString text);

 protected:
  void run() override;

 private:
  friend struct IsolateServer;

  std::shared_ptr<const HttpCredentialRule> credentialRule();

  const quint16 _port;
  const HttpServerLimits _limits;
  std::atomic<bool> _shutdown{false};
  // The loop's wake-up while it serves (-1 otherwise), so that a stop needs no poll interval.
  std::mutex _wakeLock;
  int _wakeFd = -1;
  std::mutex _ruleLock;
  std::shared_ptr<const HttpCredentialRule> _rule = std::make_shared<const HttpCredentialRule>();
};
