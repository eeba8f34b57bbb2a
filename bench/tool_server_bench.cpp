// The loopback tool server against a bare libmicrohttpd server answering the same bytes: GET
// /hello, one request after the other on one keep-alive connection, as an MCP client or an agent
// calling in a row does. Ours runs the whole road: the server thread, the task posted to the main
// thread's event loop, the token check (the local one, and the remote one through a back end that
// takes 2 ms to answer), the router and the answer written back. The reference answers from
// libmicrohttpd's own thread.
//
// Both sides share the client and the harness: a client thread sends each request and waits for
// the whole answer; the benchmark thread turns the event loop meanwhile (the tool server needs it,
// the reference gets the same loop so that the harness costs both the same). Counters: requests a
// second and the median latency of one request in microseconds (the goals: at least 2,000 a second,
// a median of 1 ms at most), and for the remote check how many checks the requests cost.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <qcoro/qcorotimer.h>

#include "app_controllers.h"
#include "bench_pairs.h"
#include "bench_support.h"
#include "http_service.h"
#include "i_logger.h"
#include "mcp_auth_interceptor.h"
#include "pexa_path_define.h"
#include "qt_bench_loop.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// A back end that accepts every token after a 2 ms round trip, counting the checks.
class SlowBackEnd final : public McpAuthInterceptor {
 public:
  QCoro::Task<int> validateToken(QString token, HttpRequestTask task) override {
    Q_UNUSED(token)
    Q_UNUSED(task)
    checks.fetch_add(1);
    co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    co_return 200;
  }
  std::atomic<long> checks{0};
};

// The bytes the tool server answers /hello with, minus the Date and length lines both write.
const char kHelloBody[] = R"({"code":0,"message":"Hello from Modular Controller!","data":{}})";

MHD_Result bareHello(void*, MHD_Connection* connection, const char*, const char*, const char*, const char*,
                     size_t* uploadSize, void** slot) {
  if (*slot == nullptr) {
    *slot = connection;
    return MHD_YES;
  }
  *uploadSize = 0;
  MHD_Response* response = MHD_create_response_from_buffer(std::strlen(kHelloBody), const_cast<char*>(kHelloBody),
                                                           MHD_RESPMEM_PERSISTENT);
  MHD_add_response_header(response, "Content-Type", "application/json; charset=utf-8");
  MHD_add_response_header(response, "Cache-Control", "no-store");
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  const MHD_Result queued = MHD_queue_response(connection, 200, response);
  MHD_destroy_response(response);
  return queued;
}

// One keep-alive connection driven from a thread of its own; each round sends `count` requests
// one after the other and records each one's latency.
class KeepAliveClient {
 public:
  KeepAliveClient(quint16 port, const std::string& token) : _port(port) {
    _request = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    if (!token.empty()) _request += "X-Ca-Api-Token: " + token + "\r\n";
    _request += "\r\n";
    _thread = std::thread([this] { loop(); });
  }
  ~KeepAliveClient() {
    {
      std::lock_guard lock(_mutex);
      _quit = true;
    }
    _wake.notify_all();
    _thread.join();
    if (_fd >= 0) ::close(_fd);
  }

  // Starts a round; done() turns true when it ended.
  void start(int count) {
    {
      std::lock_guard lock(_mutex);
      _pending = count;
      _done = false;
    }
    _wake.notify_all();
  }
  bool done() const { return _finished.load(); }
  bool failed() const { return _failed.load(); }
  void rearm() { _finished.store(false); }
  std::vector<double>& latenciesUs() { return _latencies; }

 private:
  bool connectOnce() {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    const int one = 1;
    ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
  }

  // Reads one whole answer (headers and Content-Length bytes) off the connection.
  bool readAnswer() {
    for (;;) {
      const std::size_t end = _buffer.find("\r\n\r\n");
      if (end != std::string::npos) {
        const std::size_t field = _buffer.find("Content-Length:");
        std::size_t length = 0;
        if (field != std::string::npos && field < end) length = std::strtoul(_buffer.c_str() + field + 15, nullptr, 10);
        if (_buffer.size() >= end + 4 + length) {
          const bool ok = _buffer.compare(9, 3, "200") == 0;
          _buffer.erase(0, end + 4 + length);
          return ok;
        }
      }
      char chunk[4096];
      const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      _buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }

  void loop() {
    if (!connectOnce()) _failed = true;
    for (;;) {
      int count = 0;
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _quit || (!_done && _pending > 0); });
        if (_quit) return;
        count = _pending;
      }
      for (int i = 0; i < count && !_failed; ++i) {
        const Clock::time_point sent = Clock::now();
        if (::send(_fd, _request.data(), _request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(_request.size()) ||
            !readAnswer()) {
          _failed = true;
          break;
        }
        _latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
      }
      {
        std::lock_guard lock(_mutex);
        _done = true;
        _pending = 0;
      }
      _finished.store(true);
      // Wakes the benchmark thread's event loop at once.
      QTimer::singleShot(0, QCoreApplication::instance(), [] {});
    }
  }

  quint16 _port;
  std::string _request;
  int _fd = -1;
  std::string _buffer;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _wake;
  int _pending = 0;
  bool _done = true;
  bool _quit = false;
  std::atomic<bool> _finished{false};
  std::atomic<bool> _failed{false};
  std::vector<double> _latencies;
};

constexpr int kRound = 20;

void runRounds(benchmark::State& state, KeepAliveClient& client) {
  client.latenciesUs().clear();
  for (auto _ : state) {
    client.rearm();
    client.start(kRound);
    while (!client.done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (client.failed()) {
      state.SkipWithError("the connection failed");
      return;
    }
  }
  std::vector<double>& latencies = client.latenciesUs();
  std::sort(latencies.begin(), latencies.end());
  state.SetItemsProcessed(state.iterations() * kRound);
  state.counters["req_per_s"] = benchmark::Counter(double(state.iterations() * kRound), benchmark::Counter::kIsRate);
  state.counters["p50_us"] = latencies.empty() ? 0.0 : latencies[latencies.size() / 2];
}

struct ToolServer {
  std::unique_ptr<HttpService> service;
  quint16 port = 0;
};

ToolServer& toolServer(const std::shared_ptr<McpAuthInterceptor>& interceptor, bool localToken) {
  static QTemporaryDir folder;
  static ToolServer local;
  static ToolServer remote;
  ToolServer& server = localToken ? local : remote;
  if (server.service) return server;
  PathRoots roots;
  roots.appDataRoaming = folder.filePath(localToken ? u"local"_s : u"remote"_s);
  VnPathProvider::init(roots);
  QFile config(PPathDefine::getUserAppSupport() + u"/http_server.json"_s);
  if (config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    config.write(localToken ? R"({"api_token":"bench-token","is_local_auth":true})" : R"({"is_local_auth":false})");
    config.close();
  }
  server.service = std::make_unique<HttpService>();
  server.service->registerControllers(appControllers());
  runTask([](HttpService* service, std::shared_ptr<McpAuthInterceptor> checker) -> QCoro::Task<bool> {
    QCoro::Task<> starting = service->start(std::move(checker), 0);
    co_await std::move(starting);
    co_return true;
  }(server.service.get(), interceptor));
  server.port = server.service->port().value_or(0);
  return server;
}

void BM_ToolServerHello(benchmark::State& state) {
  ToolServer& server = toolServer(std::make_shared<McpAuthInterceptor>(), true);
  if (server.port == 0) {
    state.SkipWithError("the tool server did not start");
    return;
  }
  KeepAliveClient client(server.port, "bench-token");
  runRounds(state, client);
}
BENCHMARK(BM_ToolServerHello)->UseRealTime();

void BM_ToolServerHelloRemoteCheck(benchmark::State& state) {
  static const auto backEnd = std::make_shared<SlowBackEnd>();
  ToolServer& server = toolServer(backEnd, false);
  if (server.port == 0) {
    state.SkipWithError("the tool server did not start");
    return;
  }
  KeepAliveClient client(server.port, "bench-token");
  const long before = backEnd->checks.load();
  runRounds(state, client);
  // The acceptance outlives a run: the library's first sizing run makes the one check, the
  // repetitions none; the whole count says so.
  state.counters["checks_total"] = double(backEnd->checks.load());
  state.counters["checks_per_req"] =
      double(backEnd->checks.load() - before) / double(std::max<std::int64_t>(1, state.iterations() * kRound));
}
BENCHMARK(BM_ToolServerHelloRemoteCheck)->UseRealTime();

void BM_BareMicrohttpdHello(benchmark::State& state) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  static MHD_Daemon* daemon =
      MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr, &bareHello, nullptr,
                       MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_END);
  const MHD_DaemonInfo* info = daemon ? MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
  if (info == nullptr) {
    state.SkipWithError("the bare server did not start");
    return;
  }
  KeepAliveClient client(info->port, {});
  runRounds(state, client);
}
BENCHMARK(BM_BareMicrohttpdHello)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  vn::bench::QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  const int code = vn_bench::run_with_pairs(
      argc, argv,
      {{"hello, local token", "BM_ToolServerHello/real_time",
        "BM_BareMicrohttpdHello/real_time"},
       {"hello, remote check (2 ms)", "BM_ToolServerHelloRemoteCheck/real_time",
        "BM_BareMicrohttpdHello/real_time"}});
  VnLogger::setImpl(nullptr);
  return code;
}
