#include "nabbit_toolsvr_service.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <exception>

#include "http_reply_port.h"
#include "http_server_isolate.h"
#include "http_service.h"
#include "model_utils.h"
#include "pexa_path_define.h"
#include "raw_response.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kService = u"[nabbit_toolsvr_service] "_s;
constexpr auto kShutdownWait = std::chrono::seconds(3);

void reply(const HttpRequestTask& task, HttpResult result) {
  if (task.replyPort) task.replyPort->send(std::move(result));
}

// "api_token" in its text form, as the tool server reads its own file.
QString tokenText(const QJsonValue& token) {
  if (token.isNull()) return {};
  if (token.isString()) return token.toString();
  if (token.isDouble()) return QString::number(token.toDouble(), 'g', 17);
  if (token.isBool()) return token.toBool() ? u"true"_s : u"false"_s;
  return QString::fromUtf8(token.isObject() ? QJsonDocument(token.toObject()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(token.toArray()).toJson(QJsonDocument::Compact));
}

}  // namespace

NabbitToolSvrService::NabbitToolSvrService() = default;

NabbitToolSvrService::~NabbitToolSvrService() {
  if (_isolate) {
    _isolate->requestShutdown();
    _isolate->wait();
    delete _isolate.data();
  }
}

NabbitToolSvrService& NabbitToolSvrService::share() {
  static NabbitToolSvrService* service = new NabbitToolSvrService;  // lives as long as the app
  return *service;
}

void NabbitToolSvrService::registerControllers(const QList<std::shared_ptr<BaseController>>& controllers) {
  for (const std::shared_ptr<BaseController>& controller : controllers) _router.use(*controller);
  _pushCredentialRule();
}

void NabbitToolSvrService::_pushCredentialRule() {
  if (!_isolate) return;
  HttpCredentialRule rule;
  if (_localAuth && !_apiToken.isEmpty()) rule.localToken = _apiToken;
  rule.publicPaths = _router.publicPaths();
  _isolate->setCredentialRule(std::move(rule));
}

void NabbitToolSvrService::_resetConfigForTest() {
  _apiToken.clear();
  _localAuth = true;
}

void NabbitToolSvrService::_loadConfig() {
  const QString path = PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s;
  QFile file(path);
  if (!file.exists()) {
    VnLogger::info(kService + u"[_loadConfig] Config file not found at "_s + PPathDefine::maskedPath(path) +
                   u", using defaults"_s);
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    VnLogger::error(kService + u"[_loadConfig] Error loading config file: "_s + file.errorString());
    return;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.read(1024 * 1024), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    VnLogger::error(kService + u"[_loadConfig] Error loading config file: "_s +
                    (error.error != QJsonParseError::NoError ? error.errorString() : u"not a JSON object"_s));
    return;
  }
  const QJsonObject config = document.object();
  if (config.contains(u"api_token"_s)) _apiToken = tokenText(config.value(u"api_token"_s));
  // Without the key the local comparison is on.
  _localAuth = config.contains(u"is_local_auth"_s) ? ModelUtils::toNonNullBool(config.value(u"is_local_auth"_s)) : true;
}

void NabbitToolSvrService::start(std::shared_ptr<McpAuthInterceptor> interceptor, int port) {
  _interceptor = std::move(interceptor);
  _loadConfig();
  if (_isolate) {
    _pushCredentialRule();
    return;
  }
  if (port < 0 || port > 65535) throw std::invalid_argument("port out of range");
  auto* isolate = new HttpServerIsolate(static_cast<quint16>(port), _limits);
  _isolate = isolate;
  _pushCredentialRule();
  connect(isolate, &HttpServerIsolate::taskPosted, this,
          [this](HttpRequestTask task) { _processRequestOnMain(std::move(task)); });
  connect(isolate, &HttpServerIsolate::credentialAsked, this,
          [this](HttpRequestTask head) { _decideCredentialOnMain(std::move(head)); });
  connect(isolate, &HttpServerIsolate::logLine, this, &NabbitToolSvrService::onLogLine);
  connect(isolate, &HttpServerIsolate::controlPortReady, this, [this](quint16 bound) {
    _boundPort = bound;
    Q_EMIT isolateReported();
  });
  connect(isolate, &HttpServerIsolate::failed, this, [this](const HttpErrorResponse& error) {
    Q_EMIT isolateReported();
    _handleServerError(error.message.isEmpty() ? u"Unknown error"_s : error.message);
  });
  connect(isolate, &HttpServerIsolate::shutdownDone, this, &NabbitToolSvrService::isolateShutdown);
  _running = true;
  _port = port;
  isolate->start();
  VnLogger::info(kService + u"[start] Server isolate started on port "_s + QString::number(port));
}

QCoro::Task<> NabbitToolSvrService::stop() {
  if (!_running) co_return;
  QPointer<HttpServerIsolate> isolate = _isolate;
  if (isolate && isolate->isRunning()) {
    isolate->requestShutdown();
    const auto confirmed = co_await qCoro(this, &NabbitToolSvrService::isolateShutdown, kShutdownWait);
    if (!confirmed) {
      VnLogger::info(kService + u"[_stopIsolate] shutdown confirmation timeout, force killing isolate"_s);
    }
    if (isolate) isolate->wait();
  }
  if (isolate) isolate->deleteLater();
  _isolate.clear();
  _running = false;
  _port.reset();
  _boundPort.reset();
  VnLogger::info(kService + u"[stop] Server isolate stopped"_s);
}

void NabbitToolSvrService::_handleServerError(const QString& message) {
  VnLogger::error(kService + u"[_handleServerError] Server failed to start: "_s + message);
  QCoro::Task<> stopping = stop();
  Q_UNUSED(stopping)
}

void NabbitToolSvrService::onLogLine(const QString& level, const QString& text) {
  // The server thread is the tool server's; its lines carry this server's tag.
  const QString line = u"[nabbit_toolsvr_isolate] "_s + text;
  if (level == u"error"_s) {
    VnLogger::error(line);
  } else if (level == u"warning"_s) {
    VnLogger::warning(line);
  } else {
    VnLogger::info(line);
  }
}

QCoro::Task<int> NabbitToolSvrService::_awaitValidateToken(QString token, HttpRequestTask task) {
  if (!_interceptor) {
    VnLogger::error(kService + u"[_awaitValidateToken] AuthInterceptor not configured"_s);
    co_return 500;
  }
  const std::shared_ptr<McpAuthInterceptor> interceptor = _interceptor;
  QCoro::Task<int> validating = interceptor->validateToken(std::move(token), std::move(task));
  const int status = co_await std::move(validating);
  co_return status;
}

QCoro::Task<std::optional<HttpResult>> NabbitToolSvrService::_checkToken(HttpRequestTask task) {
  const QString tag = kService + u"[_processRequestOnMain] "_s;
  const QString token = task.header(u"x-ca-api-token"_s);
  if (token.isEmpty()) co_return RawResponse::error(task.taskId, 401, u"Unauthorized: Missing API Token"_s, 401);
  if (_localAuth && !_apiToken.isEmpty()) {
    if (HttpService::_constantTimeEquals(token, _apiToken)) co_return std::nullopt;
    VnLogger::warning(tag + u"Unauthorized: Invalid API Token (Local)"_s);
    co_return RawResponse::error(task.taskId, 401, u"Unauthorized: Invalid API Token"_s, 401);
  }
  QCoro::Task<int> validating = _awaitValidateToken(token, task);
  const int status = co_await std::move(validating);
  if (status == 200) co_return std::nullopt;
  VnLogger::warning(tag + u"Unauthorized: Invalid API Token (Remote)"_s);
  co_return RawResponse::error(task.taskId, status, u"Unauthorized: Invalid API Token"_s, status);
}

QCoro::Task<> NabbitToolSvrService::_decideCredentialOnMain(HttpRequestTask head) {
  try {
    QCoro::Task<std::optional<HttpResult>> checking = _checkToken(head);
    std::optional<HttpResult> refused = co_await std::move(checking);
    // 200 lets the server thread read the body.
    reply(head, refused ? std::move(*refused) : HttpResult{});
  } catch (const std::exception& error) {
    VnLogger::error(kService + u"[_decideCredentialOnMain] Error checking the token of "_s + head.path + u": "_s +
                    QString::fromUtf8(error.what()));
    reply(head, RawResponse::error(head.taskId, 500, u"Internal Server Error (Main Isolate)"_s, 500));
  }
}

QCoro::Task<> NabbitToolSvrService::_processRequestOnMain(HttpRequestTask task) {
  const QString path = task.path;
  const QString tag = kService + u"[_processRequestOnMain] "_s;
  VnLogger::info(tag + u"HTTP: "_s + task.method + u" "_s + path);
  try {
    if (!_router.isPublic(path) && !task.credentialChecked) {
      QCoro::Task<std::optional<HttpResult>> checking = _checkToken(task);
      std::optional<HttpResult> refused = co_await std::move(checking);
      if (refused) {
        reply(task, std::move(*refused));
        co_return;
      }
    }
    QCoro::Task<HttpResult> handling = _router.handle(task);
    HttpResult result = co_await std::move(handling);
    VnLogger::info(tag + u"Response Status: "_s + QString::number(result.statusCode) + u" for "_s + path);
    reply(task, std::move(result));
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"Error processing request "_s + path + u": "_s + QString::fromUtf8(error.what()));
    reply(task, RawResponse::error(task.taskId, 500, u"Internal Server Error (Main Isolate)"_s, 500));
  }
}
