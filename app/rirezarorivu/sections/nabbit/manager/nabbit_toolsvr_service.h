#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base_controller.h"
#include "http_request_task.h"
#include "http_result.h"
#include "http_router.h"
#include "http_server_limits.h"
#include "mcp_auth_interceptor.h"

class HttpServerIsolate;

// The agent tool server's remote token check: exactly the tool server's.
class NabbitToolSvrAuthInterceptor final : public McpAuthInterceptor {};

// A second loopback tool server, reserved for the companion agent: the tool server's server
// thread, router and token check, with its own configuration file ("nabbit_toolsvr.json", where
// a file holding only "api_token" turns on the local comparison), plain HTTP only, and the port
// kept while it runs. One per app.
class NabbitToolSvrService final : public QObject {
  Q_OBJECT

 public:
  NabbitToolSvrService();
  ~NabbitToolSvrService() override;
  Q_DISABLE_COPY_MOVE(NabbitToolSvrService)

  static NabbitToolSvrService& share();

  // Keeps the interceptor and reloads the configuration; starts the server thread on `port`
  // unless one runs. Returns at once: the running flag is set before the thread has bound.
  void start(std::shared_ptr<McpAuthInterceptor> interceptor, int port);
  QCoro::Task<> stop();
  void registerControllers(const QList<std::shared_ptr<BaseController>>& controllers);

  bool isRunning() const { return _running; }
  std::optional<int> port() const { return _port; }
  // The port the thread bound, once it serves.
  std::optional<quint16> boundPort() const { return _boundPort; }
  const QString& apiToken() const { return _apiToken; }
  bool localAuth() const { return _localAuth; }
  void setLimits(HttpServerLimits limits) { _limits = limits; }
  void _resetConfigForTest();

 Q_SIGNALS:
  void isolateReported();
  void isolateShutdown();

 private:
  void _loadConfig();
  QCoro::Task<> _processRequestOnMain(HttpRequestTask task);
  // The token check; an answer when it refuses.
  QCoro::Task<std::optional<HttpResult>> _checkToken(HttpRequestTask task);
  // The server thread's question on a request head (a body follows): 200 admits it.
  QCoro::Task<> _decideCredentialOnMain(HttpRequestTask head);
  // Hands the server thread what it decides on from the head alone.
  void _pushCredentialRule();
  QCoro::Task<int> _awaitValidateToken(QString token, HttpRequestTask task);
  void _handleServerError(const QString& message);
  void onLogLine(const QString& level, const QString& text);

  QPointer<HttpServerIsolate> _isolate;
  bool _running = false;
  std::optional<int> _port;
  std::optional<quint16> _boundPort;
  std::shared_ptr<McpAuthInterceptor> _interceptor;
  HttpRouter _router;
  QString _apiToken;
  bool _localAuth = true;
  HttpServerLimits _limits;
};
