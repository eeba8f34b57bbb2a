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
#include "http_router.h"
#include "http_server_limits.h"
#include "token_verdict_cache.h"

class HttpServerIsolate;
class McpAuthInterceptor;

// The main-thread side of the tool server: reads "http_server.json", runs the server thread,
// checks each task's token and routes it. One per engine.
class HttpService final : public QObject {
  Q_OBJECT

 public:
  HttpService();
  ~HttpService() override;
  Q_DISABLE_COPY_MOVE(HttpService)

  static HttpService& share();

  // Keeps the interceptor, loads the configuration and starts the server thread unless one runs;
  // returns once it serves. Throws std::runtime_error when it cannot bind (the service is then
  // stopped).
  QCoro::Task<> start(std::shared_ptr<McpAuthInterceptor> interceptor, int port);
  // Closes the server (waiting clients are dropped); nothing when not running.
  QCoro::Task<> stop();
  void registerControllers(const QList<std::shared_ptr<BaseController>>& controllers);

  bool isRunning() const { return _running; }
  // The bound port while serving.
  std::optional<quint16> port() const { return _boundPort; }
  HttpRouter& router() { return _router; }
  // Applied at the next start.
  void setLimits(HttpServerLimits limits) { _limits = limits; }
  const QString& apiToken() const { return _apiToken; }
  // The remote check's kept acceptances.
  TokenVerdictCache& tokenVerdicts() { return _tokenVerdicts; }
  bool localAuth() const { return _localAuth; }

  static bool _constantTimeEquals(const QString& a, const QString& b);
  QCoro::Task<int> _awaitValidateToken(QString token, HttpRequestTask task);
  // Forgets the configuration values (tests start each case from the initial ones).
  void _resetConfigForTest();

 Q_SIGNALS:
  // The server thread reported that it serves or that it failed.
  void isolateReported();
  void isolateShutdown();

 private:
  void loadConfig();
  QCoro::Task<> _processRequestOnMain(HttpRequestTask task);
  // The server thread's question on a request head (a body follows): 200 admits it.
  QCoro::Task<> _decideCredentialOnMain(HttpRequestTask head);
  // Hands the server thread what it decides on from the head alone.
  void pushCredentialRule();
  // The token check; an answer when it refuses.
  QCoro::Task<std::optional<HttpResult>> checkToken(HttpRequestTask task);
  void _handleServerError(const QString& message);
  QCoro::Task<> stopHttpIsolate();
  void onLogLine(const QString& level, const QString& text);

  QPointer<HttpServerIsolate> _isolate;
  std::optional<quint16> _boundPort;
  QString _apiToken;
  bool _localAuth = false;
  bool _running = false;
  std::shared_ptr<McpAuthInterceptor> _interceptor;
  HttpRouter _router;
  HttpServerLimits _limits;
  TokenVerdictCache _tokenVerdicts;
};
