#include "http_service.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "http_reply_port.h"
#include "http_server_isolate.h"
#include "mcp_auth_interceptor.h"
#include "model_utils.h"
#include "pexa_path_define.h"
#include "raw_response.h"
#include "token_bridge.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kThread = u"[thread][main] "_s;
constexpr auto kShutdownWait = std::chrono::seconds(3);
constexpr auto kStartWait = std::chrono::seconds(10);

void reply(const HttpRequestTask& task, HttpResult result) {
  if (task.replyPort) task.replyPort->send(std::move(result));
}

}  // namespace

HttpService::HttpService() = default;

HttpService::~HttpService() {
  if (_isolate) {
    _isolate->requestShutdown();
    _isolate->wait();
    delete _isolate.data();
  }
}

HttpService& HttpService::share() {
  static HttpService* service = new HttpService;  // lives as long as the engine
  return *service;
}

void HttpService::registerControllers(const QList<std::shared_ptr<BaseController>>& controllers) {
  for (const std::shared_ptr<BaseController>& controller : controllers) _router.use(*controller);
  pushCredentialRule();
}

void HttpService::_resetConfigForTest() {
  _apiToken.clear();
  _localAuth = false;
  pushCredentialRule();
}

void HttpService::pushCredentialRule() {
  if (!_isolate) return;
  HttpCredentialRule rule;
  if (_localAuth && !_apiToken.isEmpty()) rule.localToken = _apiToken;
  rule.publicPaths = _router.publicPaths();
  _isolate->setCredentialRule(std::move(rule));
}

void HttpService::loadConfig() {
  const QString path = PPathDefine::getUserAppSupport() + u"/http_server.json"_s;
  QFile file(path);
  if (!file.exists()) {
    VnLogger::info(u"HttpService: Config file not found at "_s + PPathDefine::maskedPath(path) + u", using defaults"_s);
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    VnLogger::error(u"HttpService: Error loading config file: "_s + file.errorString());
    return;
  }
  // The file is the user's own; a few kilobytes is all it ever holds.
  const QByteArray bytes = file.read(1024 * 1024);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    VnLogger::error(u"HttpService: Error loading config file: "_s +
                    (error.error != QJsonParseError::NoError ? error.errorString() : u"not a JSON object"_s));
    return;
  }
  const QJsonObject config = document.object();
  if (config.contains(u"api_token"_s)) {
    const QJsonValue token = config.value(u"api_token"_s);
    if (token.isNull()) {
      _apiToken.clear();
    } else if (token.isString()) {
      _apiToken = token.toString();
    } else if (token.isDouble()) {
      _apiToken = QString::number(token.toDouble(), 'g', 17);
    } else if (token.isBool()) {
      _apiToken = token.toBool() ? u"true"_s : u"false"_s;
    } else {
      _apiToken = QString::fromUtf8(token.isObject() ? QJsonDocument(token.toObject()).toJson(QJsonDocument::Compact)
                                                     : QJsonDocument(token.toArray()).toJson(QJsonDocument::Compact));
    }
  }
  if (config.contains(u"is_local_auth"_s)) _localAuth = ModelUtils::toNonNullBool(config.value(u"is_local_auth"_s));
}

QCoro::Task<> HttpService::start(std::shared_ptr<McpAuthInterceptor> interceptor, int port) {
  _interceptor = std::move(interceptor);
  loadConfig();
  if (_isolate) {
    pushCredentialRule();
    co_return;
  }
  if (port < 0 || port > 65535) throw std::invalid_argument("port out of range");
  auto* isolate = new HttpServerIsolate(static_cast<quint16>(port), _limits);
  _isolate = isolate;
  pushCredentialRule();
  connect(isolate, &HttpServerIsolate::taskPosted, this,
          [this](HttpRequestTask task) { _processRequestOnMain(std::move(task)); });
  connect(isolate, &HttpServerIsolate::credentialAsked, this,
          [this](HttpRequestTask head) { _decideCredentialOnMain(std::move(head)); });
  connect(isolate, &HttpServerIsolate::logLine, this, &HttpService::onLogLine);
  connect(isolate, &HttpServerIsolate::controlPortReady, this, [this](quint16 bound) {
    _boundPort = bound;
    Q_EMIT isolateReported();
  });
  // The isolate's own reason goes into the start's failure: a missing HTTP module is not a port.
  auto failure = std::make_shared<QString>();
  connect(isolate, &HttpServerIsolate::failed, this, [this, failure](const HttpErrorResponse& error) {
    *failure = error.message.isEmpty() ? u"Unknown error"_s : error.message;
    Q_EMIT isolateReported();
    _handleServerError(*failure);
  });
  connect(isolate, &HttpServerIsolate::shutdownDone, this, &HttpService::isolateShutdown);
  QPointer<HttpServerIsolate> watched = isolate;
  _running = true;
  isolate->start();
  VnLogger::info(kThread + u"System: Server isolate started (HTTP)"_s);

  // Served or failed: the queued report arrives after this wait has begun.
  const auto reported = co_await qCoro(this, &HttpService::isolateReported, kStartWait);
  if (!reported) VnLogger::warning(u"HttpService: server isolate did not report within 10 s"_s);
  if (!_boundPort) {
    if (watched && watched == _isolate) {
      QCoro::Task<> stopping = stop();
      co_await std::move(stopping);
    }
    if (!failure->isEmpty()) throw std::runtime_error(failure->toStdString());
    throw std::runtime_error("the tool server could not bind its port");
  }
}

QCoro::Task<> HttpService::stopHttpIsolate() {
  QPointer<HttpServerIsolate> isolate = _isolate;
  if (!isolate) co_return;
  if (isolate->isRunning()) {
    isolate->requestShutdown();
    const auto confirmed = co_await qCoro(this, &HttpService::isolateShutdown, kShutdownWait);
    if (!confirmed) VnLogger::warning(u"HttpService: shutdown confirmation timeout, force killing isolate"_s);
    // The loop notices the command within its poll interval; nothing is left to cut short.
    if (isolate) isolate->wait();
  }
  // Its last queued messages (log lines, late tasks whose ports are closed) are still delivered.
  if (isolate) isolate->deleteLater();
}

QCoro::Task<> HttpService::stop() {
  if (!_running && !_isolate) co_return;
  QCoro::Task<> stopping = stopHttpIsolate();
  co_await std::move(stopping);
  _isolate.clear();
  _boundPort.reset();
  _running = false;
  VnLogger::info(kThread + u"System: Server isolate stopped"_s);
}

void HttpService::_handleServerError(const QString& message) {
  VnLogger::error(u"Error: Server failed to start: "_s + message);
  stop();
}

void HttpService::onLogLine(const QString& level, const QString& text) {
  if (level == u"error"_s) {
    VnLogger::error(text);
  } else if (level == u"warning"_s) {
    VnLogger::warning(text);
  } else {
    VnLogger::info(text);
  }
}

bool HttpService::_constantTimeEquals(const QString& a, const QString& b) {
  const QByteArray left = a.toUtf8();
  const QByteArray right = b.toUtf8();
  const qsizetype la = left.size();
  const qsizetype lb = right.size();
  auto difference = static_cast<quint64>(la ^ lb);
  const qsizetype longer = la > lb ? la : lb;
  for (qsizetype i = 0; i < longer; ++i) {
    const auto x = static_cast<unsigned char>(i < la ? left[i] : 0);
    const auto y = static_cast<unsigned char>(i < lb ? right[i] : 0);
    difference |= static_cast<quint64>(x ^ y);
  }
  return difference == 0;
}

QCoro::Task<int> HttpService::_awaitValidateToken(QString token, HttpRequestTask task) {
  if (!_interceptor) {
    VnLogger::error(u"Error: AuthInterceptor not configured"_s);
    co_return 500;
  }
  const std::shared_ptr<McpAuthInterceptor> interceptor = _interceptor;
  QCoro::Task<int> validating = interceptor->validateToken(std::move(token), std::move(task));
  const int status = co_await std::move(validating);
  co_return status;
}

QCoro::Task<std::optional<HttpResult>> HttpService::checkToken(HttpRequestTask task) {
  const QString taskId = task.taskId;
  const QString token = task.header(u"x-ca-api-token"_s);
  if (token.isEmpty()) {
    co_return RawResponse::error(taskId, 401, u"Unauthorized: Missing API Token"_s, 401);
  }
  if (_localAuth && !_apiToken.isEmpty()) {
    if (_constantTimeEquals(token, _apiToken)) co_return std::nullopt;
    VnLogger::warning(kThread + u"Unauthorized: Invalid API Token (Local)"_s);
    co_return RawResponse::error(taskId, 401, u"Unauthorized: Invalid API Token"_s, 401);
  }
  // A burst of calls with one token asks the back end once (the same question, kept briefly).
  TokenVerdictCache::Question question{token, TokenBridge::accessToken(), TokenBridge::clientId(), task.method,
                                       task.path};
  QCoro::Task<int> validating = _tokenVerdicts.verdict(
      std::move(question), [this, token, task]() { return _awaitValidateToken(token, task); });
  const int status = co_await std::move(validating);
  if (status == 200) co_return std::nullopt;
  VnLogger::warning(kThread + u"Unauthorized: Invalid API Token (Remote)"_s);
  co_return RawResponse::error(taskId, status, u"Unauthorized: Invalid API Token"_s, status);
}

QCoro::Task<> HttpService::_decideCredentialOnMain(HttpRequestTask head) {
  try {
    QCoro::Task<std::optional<HttpResult>> checking = checkToken(head);
    std::optional<HttpResult> refused = co_await std::move(checking);
    reply(head, refused ? std::move(*refused) : HttpResult{});
  } catch (const std::exception& error) {
    VnLogger::error(kThread + u"HTTP: Error checking the token of "_s + head.path + u": "_s +
                    QString::fromUtf8(error.what()));
    reply(head, RawResponse::error(head.taskId, 500, u"Internal Server Error (Main Isolate)"_s, 500));
  }
}

QCoro::Task<> HttpService::_processRequestOnMain(HttpRequestTask task) {
  const QString path = task.path;
  VnLogger::info(kThread + u"HTTP: "_s + task.method + u" "_s + path);
  try {
    const bool open = _router.isPublic(path);
    if (!open && !task.credentialChecked) {
      QCoro::Task<std::optional<HttpResult>> checking = checkToken(task);
      std::optional<HttpResult> refused = co_await std::move(checking);
      if (refused) {
        reply(task, std::move(*refused));
        co_return;
      }
    }
    const QString token = task.header(u"x-ca-api-token"_s);
    QCoro::Task<HttpResult> handling = _router.handle(task);
    HttpResult result = co_await std::move(handling);
    // The token test asks the back end itself: a token it now calls unknown is no longer
    // accepted from memory by the other routes either.
    if (open && result.statusCode == 401 && !token.isEmpty()) _tokenVerdicts.forgetToken(token);
    VnLogger::info(kThread + u"Response Status: "_s + QString::number(result.statusCode) + u" for "_s + path);
    reply(task, std::move(result));
  } catch (const std::exception& error) {
    VnLogger::error(kThread + u"HTTP: Error processing request "_s + path + u": "_s + QString::fromUtf8(error.what()));
    reply(task, RawResponse::error(task.taskId, 500, u"Internal Server Error (Main Isolate)"_s, 500));
  }
}
