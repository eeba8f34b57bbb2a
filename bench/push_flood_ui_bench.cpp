// The main window's event loop while the push channel is flooded: a server sends compressed
// messages of 61 kB that each inflate to just under the 64 MiB message limit, keeping its deflate
// context so that every one must be inflated. Reported, for a quiet spell before the flood, the
// flood itself (the peer dropped past the inflation budget and the channel reconnecting on its
// schedule into the flood again) and a quiet spell after it: the longest event-loop turn, beyond
// a 10 ms timer's interval (the goal is under 100 ms), and the resident memory; besides, how long
// a SIGTERM during the flood takes to reach the program's quit (the goal is under 1 s) and how
// many times the flooding peer was dropped.
//
// `VN_PUSH_FLOOD_MS` sets the flood's length (default 15000 ms).

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <benchmark/benchmark.h>

#include <csignal>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "hostile_server.h"
#include "i_logger.h"
#include "push_environment.h"
#include "qt_bench_loop.h"
#include "secret_protector.h"
#include "termination_signals.h"
#include "vn_logger.h"
#include "vn_web_socket_mgr.h"
#include "vn_web_socket_request_mgr.h"
#include "web_socket_connect_helper.h"
#include "ws_store.h"
#include "ws_wire.h"

using namespace Qt::Literals::StringLiterals;
namespace hostile = vn::test::hostile;

namespace {

// The channel's neighbours in memory: the service's identity and settings, the store.
class BenchPushEnvironment final : public PushEnvironment {
 public:
  QString serviceClientId() override { return u"cid-bench"_s; }
  QString serviceSecretId() override { return u"secret-bench"_s; }
  QString serviceConfig(const QString& s, const QString& k, const QString& d) override {
    return _config.value(s + u'/' + k, d);
  }
  void setServiceConfig(const QString& s, const QString& k, const QString& v) override { _config[s + u'/' + k] = v; }
  QCoro::Task<std::optional<QString>> storeGet(QString key) override {
    if (!_store.contains(key)) co_return std::nullopt;
    co_return _store.value(key);
  }
  QCoro::Task<> storeSet(QString key, std::optional<QString> value) override {
    if (value) _store.insert(key, *value);
    else _store.remove(key);
    co_return;
  }
  QCoro::Task<std::optional<QString>> deviceName() override { co_return u"bench-pc"_s; }
  QCoro::Task<std::optional<QString>> finalLoginAccName() override { co_return u"bench@x"_s; }
  QString userAgent() override { return u"VornicBench/1.0"_s; }
  std::shared_ptr<void> subscribeConnectivity(std::function<void(const QString&)>) override {
    return std::make_shared<int>(0);
  }

 private:
  QMap<QString, QString> _config;
  QHash<QString, QString> _store;
};

// The back end's answers: the push address is the flooding server's.
class BenchRequestMgr final : public VNWebSocketRequestMgr {
 public:
  QString endpoint;
  QCoro::Task<std::optional<ClientInfo>> postClientId() override {
    co_return ClientInfo{u"cid-bench"_s, u"secret-bench"_s};
  }
  QCoro::Task<std::optional<WSSLoginInfo>> postWssServer(QString clientId, QString) override {
    WSSLoginInfo info;
    info.endpoint = endpoint;
    info.clientAuth = ClientAuth{u"AUTH-BENCH"_s, clientId, 3600};
    co_return info;
  }
  QCoro::Task<bool> postBindTerminal(QString, QString, QString) override { co_return true; }
  QCoro::Task<bool> postUnbindTerminal() override { co_return true; }
};

// Drops every line but counts the flooding peer's drops.
class DropCounter final : public ILogger {
 public:
  void logInfo(const QString& t) override { see(t); }
  void logDebug(const QString& t) override { see(t); }
  void logWarning(const QString& t) override { see(t); }
  void logError(const QString& t, const std::optional<QString>&) override { see(t); }
  void logRaw(const QString& t) override { see(t); }
  std::atomic<int> drops{0};

 private:
  void see(const QString& t) {
    if (t.contains(u"[_errorHandler] websocket error: compressed messages past the inflation budget"_s)) ++drops;
  }
};

// The longest event-loop turn and the memory over one spell of turning the loop.
struct Spell {
  qint64 worstTurnMs = 0;
  qint64 peakResidentBytes = 0;
};

Spell turnFor(qint64 ms) {
  hostile::UiLatencyProbe probe;
  Spell spell;
  QElapsedTimer since;
  since.start();
  spinUntil([&] {
    spell.peakResidentBytes = std::max(spell.peakResidentBytes, hostile::residentBytes());
    return since.elapsed() >= ms;
  }, int(ms) + 1000);
  spell.worstTurnMs = probe.worstMs();
  return spell;
}

constexpr double kMiB = 1024.0 * 1024.0;

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}
bool gTerminated = false;

void BM_PushFloodUi(benchmark::State& state) {
  const int floodMs = qEnvironmentVariableIntValue("VN_PUSH_FLOOD_MS") > 0 ? qEnvironmentVariableIntValue("VN_PUSH_FLOOD_MS")
                                                                            : 15000;
  for (auto _ : state) {
    QTemporaryDir folder;
    SecretProtector::setKeyFilePath(folder.filePath(u"key"_s));
    auto environment = std::make_shared<BenchPushEnvironment>();
    auto requests = std::make_shared<BenchRequestMgr>();
    PushEnvironment::install(environment);
    VNWebSocketRequestMgr::install(requests);
    WSStore::setLocalServiceMode(true);
    WebSocketConnectHelper::share().clear();
    DropCounter log;
    VnLogger::setImpl(&log);

    // A window that repaints at 60 Hz, as the main window's animations do, so paints share the loop.
    QLabel window;
    window.resize(640, 400);
    window.show();
    int frame = 0;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&] { window.setText(QString::number(++frame)); });
    repaint.start(16);

    hostile::HostileServer server(true);
    server.play(hostile::Script::of(hostile::Play::inflateFloodKeepingContext, vn::ws::kMaxMessageBytes - 1024));
    requests->endpoint = server.url(u"wss"_s, u"/push"_s);
    auto channel = std::make_unique<VNWebSocketMgr>();
    const qint64 residentBefore = hostile::residentBytes(true);
    const Spell before = turnFor(2000);

    channel->loginSuccess();
    spinUntil([&] { return server.requests() >= 1; }, 10000);
    const Spell flood = turnFor(floodMs);
    const qint64 sentBytes = server.bytesSent();
    const int connections = server.connections();

    // A termination signal in the middle of the flood.
    gTerminated = false;
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(::getpid(), SIGTERM);
    spinUntil([] { return gTerminated; }, 10000);
    const double signalMs = double(sinceSignal.nsecsElapsed()) / 1e6;

    channel->disconnect();
    channel.reset();
    const Spell after = turnFor(2000);
    const qint64 residentAfter = hostile::residentBytes(true);

    state.counters["turn_max_ms_before"] = double(before.worstTurnMs);
    state.counters["turn_max_ms_flood"] = double(flood.worstTurnMs);
    state.counters["turn_max_ms_after"] = double(after.worstTurnMs);
    state.counters["rss_mb_before"] = double(residentBefore) / kMiB;
    state.counters["rss_peak_mb_flood"] = double(flood.peakResidentBytes) / kMiB;
    state.counters["rss_mb_after"] = double(residentAfter) / kMiB;
    state.counters["sigterm_ms"] = signalMs;
    state.counters["peer_drops"] = double(log.drops.load());
    state.counters["connections"] = double(connections);
    state.counters["flood_sent_mb"] = double(sentBytes) / kMiB;

    VnLogger::setImpl(nullptr);
    PushEnvironment::install(nullptr);
    VNWebSocketRequestMgr::install(nullptr);
    WebSocketConnectHelper::share().clear();
    SecretProtector::setKeyFilePath({});
  }
}
BENCHMARK(BM_PushFloodUi)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  qInstallMessageHandler(quietMessages);
  hostile::trustTestAuthority();
  vn::app::quitOnTerminationSignals([]() -> QCoro::Task<> {
    gTerminated = true;
    co_return;
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
