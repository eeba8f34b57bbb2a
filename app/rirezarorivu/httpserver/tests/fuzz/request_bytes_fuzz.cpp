// Fuzz entry of the tool server's request side: each input goes as raw bytes to a running server
// (its server thread, token check and router), the connection half-closed after it. Whatever the
// bytes, the server must answer or close, and go on serving: a request with the token afterwards
// must get its 200.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "app_controllers.h"
#include "await_task.h"
#include "http_service.h"
#include "mcp_auth_interceptor.h"
#include "pexa_path_define.h"
#include "raw_http_client.h"
#include "vn_path_provider.h"
#include "wait_until.h"

namespace {

struct Server {
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<HttpService> service;
  quint16 port = 0;
};

Server& server() {
  static Server instance;
  return instance;
}

QByteArray exchange(const QByteArray& bytes, int timeoutMs, bool halfClose) {
  const quint16 port = server().port;
  auto future = std::async(std::launch::async, [port, bytes, timeoutMs, halfClose] {
    return vn::test::rawExchange(port, bytes, timeoutMs, halfClose);
  });
  vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                      timeoutMs + 5000);
  return future.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Server& s = server();
  s.app = std::make_unique<QCoreApplication>(*argc, *argv);
  s.folder = std::make_unique<QTemporaryDir>();
  PathRoots roots;
  roots.appDataRoaming = s.folder->filePath(QStringLiteral("roaming"));
  VnPathProvider::init(roots);
  QFile config(PPathDefine::getUserAppSupport() + QStringLiteral("/http_server.json"));
  if (!config.open(QIODevice::WriteOnly)) std::abort();
  config.write(R"({"api_token":"fuzz-token","is_local_auth":true})");
  config.close();
  s.service = std::make_unique<HttpService>();
  HttpServerLimits limits;
  limits.idleSeconds = 1;
  limits.defaultTimeoutSeconds = 2;
  s.service->setLimits(limits);
  s.service->registerControllers(appControllers());
  vn::test::awaitTask(s.service->start(std::make_shared<McpAuthInterceptor>(), 0));
  s.port = s.service->port().value_or(0);
  // Registered after Qt's own globals were made: runs before they go, so the server closes while Qt is whole.
  std::atexit([] {
    Server& running = server();
    if (running.service) vn::test::awaitTask(running.service->stop());
    running.service.reset();
    running.folder.reset();
    running.app.reset();
  });
  return s.port == 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // Half-closed, so a request left unfinished ends at once instead of at the idle time.
  exchange(bytes, 4000, true);
  const QByteArray hello = vn::test::rawRequest(server().port, "GET", "/hello", {{"X-Ca-Api-Token", "fuzz-token"}});
  const vn::test::RawReply reply = vn::test::parseReply(exchange(hello, 4000, false));
  if (reply.status != 200 || !server().service->isRunning()) {
    std::fprintf(stderr, "tool server fuzz: the server stopped serving (status %d)\n", reply.status);
    std::abort();
  }
  return 0;
}
