#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <qcoro/qcorotimer.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "app_controllers.h"
#include "await_task.h"
#include "http_service.h"
#include "mcp_auth_interceptor.h"
#include "pexa_path_define.h"
#include "qstring_print.h"
#include "raw_http_client.h"
#include "raw_response.h"
#include "recording_logger.h"
#include "temp_dir_test.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "wait_until.h"

// The remote check's verdict, chosen by the test; counts its calls.
class ScriptedInterceptor final : public McpAuthInterceptor {
 public:
  QCoro::Task<int> validateToken(QString token, HttpRequestTask task) override {
    Q_UNUSED(task)
    ++calls;
    lastToken = token;
    if (delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    if (!accepted.isEmpty()) co_return accepted.contains(token) ? 200 : 401;
    co_return status;
  }
  // When set, only these tokens are accepted and every other is refused with 401.
  QStringList accepted;
  int status = 200;
  int delayMs = 0;
  int calls = 0;
  QString lastToken;
};

// Routes only tests have: one that holds its answer until the test lets it go, and an echo.
class TestController final : public BaseController {
 public:
  HttpRoutes getRoutes() override {
    return {{QStringLiteral("/hold"), [this](HttpRequestTask task) -> QCoro::Task<HttpResult> {
               ++entered;
               while (allowance.load() <= 0) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
               --allowance;
               ++left;
               co_return RawResponse::success(task.taskId, QStringLiteral("released"));
             }}};
  }
  HttpRoutes postRoutes() override {
    return {{QStringLiteral("/echo"), [](HttpRequestTask task) -> QCoro::Task<HttpResult> {
               QJsonObject data{{QStringLiteral("bodyLength"), task.body ? task.body->size() : -1},
                                {QStringLiteral("multi"), task.header(QStringLiteral("x-multi"))},
                                {QStringLiteral("q"), task.queryParameters.value(QStringLiteral("q"))},
                                {QStringLiteral("timeout"), task.timeout ? *task.timeout : -1}};
               co_return RawResponse::success(task.taskId, QStringLiteral("echo"), data);
             }}};
  }
  std::atomic<int> entered{0};
  std::atomic<int> allowance{0};
  std::atomic<int> left{0};
};

class ToolServerTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    PathRoots roots;
    roots.appDataRoaming = filePath(QStringLiteral("roaming"));
    VnPathProvider::init(roots);
  }
  void TearDown() override {
    controller->allowance = 1'000'000;
    if (service) vn::test::awaitTask(service->stop());
    service.reset();
    VnLogger::setImpl(nullptr);
  }

  void writeConfig(const QByteArray& text) {
    QFile file(PPathDefine::getUserAppSupport() + QStringLiteral("/http_server.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  void useLocalToken() { writeConfig(R"({"api_token":"t1","is_local_auth":"TRUE"})"); }

  void startServer(HttpServerLimits limits = {}) {
    service = std::make_unique<HttpService>();
    service->setLimits(limits);
    service->registerControllers(appControllers());
    service->registerControllers({controller});
    vn::test::awaitTask(service->start(interceptor, 0));
    ASSERT_TRUE(service->port().has_value());
    port = *service->port();
  }

  // Sends the bytes from another thread while this one runs the main side's event loop.
  QByteArray exchange(const QByteArray& bytes, int timeoutMs = 20000, bool halfClose = false) {
    auto future = std::async(std::launch::async, [this, bytes, timeoutMs, halfClose] {
      return vn::test::rawExchange(port, bytes, timeoutMs, halfClose);
    });
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        timeoutMs + 5000);
    return future.get();
  }
  vn::test::RawReply call(const QByteArray& method, const QByteArray& target, QMap<QByteArray, QByteArray> headers = {},
                          const QByteArray& body = {}, bool withLength = true) {
    return vn::test::parseReply(exchange(vn::test::rawRequest(port, method, target, headers, body, withLength)));
  }
  vn::test::RawReply authorised(const QByteArray& method, const QByteArray& target,
                                QMap<QByteArray, QByteArray> headers = {}, const QByteArray& body = {}) {
    headers.insert("X-Ca-Api-Token", "t1");
    return call(method, target, headers, body);
  }
  static QJsonObject json(const vn::test::RawReply& reply) { return QJsonDocument::fromJson(reply.body).object(); }

  vn::test::RecordingLogger log;
  std::shared_ptr<ScriptedInterceptor> interceptor = std::make_shared<ScriptedInterceptor>();
  std::shared_ptr<TestController> controller = std::make_shared<TestController>();
  std::unique_ptr<HttpService> service;
  quint16 port = 0;
};
