// Opening a desktop session until its session screen answers, through the hidden pre-created
// engine against a freshly started one, measured in one run. The session screen answers the
// window message "masterWantChat" once its root is built; that is the first moment the session
// can show anything (its connect screen paints right after). Needs an X display for the engines
// (skipped without one).

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "app_main_window_manager.h"
#include "app_window_manager.h"
#include "manual_time_source.h"
#include "multi_window_hub.h"
#include "qt_bench_loop.h"
#include "plugin_manager_helper.h"
#include "ub_remote_create_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::toolkit::MultiWindowHub* gHub = nullptr;

QCoro::Task<bool> done(QCoro::Task<> task) {
  co_await std::move(task);
  co_return true;
}

// The answer of `method` in window `id`; undefined when the call failed.
QCborValue ask(qint64 id, const QString& method, const QCborMap& payload) {
  return runTask([](qint64 w, QString m, QCborMap p) -> QCoro::Task<QCborValue> {
    try {
      co_return co_await gHub->invokeMethod(w, m, p);
    } catch (...) {
      co_return QCborValue();
    }
  }(id, method, payload));
}

QString sessionWindowOf(const QString& keyCode) {
  const auto entry = AppMainWindowManager::share().entry(keyCode);
  return entry ? entry->windowId : QString();
}

void closeAll() {
  for (const qint64 id : gHub->openWindowIds()) {
    runTask([](qint64 w) -> QCoro::Task<bool> {
      try {
        co_await vn::toolkit::WindowController(*gHub, w).close();
      } catch (...) {
      }
      co_return true;
    }(id));
  }
  spinUntil([] { return gHub->openWindowIds().isEmpty(); });
  AppMainWindowManager::share().clear();
}

// Opens host `remoteId`'s desktop and waits until its session screen answers.
void openAndWait(const QString& remoteId) {
  const SessionHost host = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId}});
  runTask(done(PluginManagerHelper::openPluginConnectPage(host, PluginType::desktop)));
  const QString keyCode = u"remoteScreen?remoteId="_s + remoteId + u"&pluginType=0"_s;
  const qint64 id = sessionWindowOf(keyCode).toLongLong();
  const QCborMap payload = cborMap(u"plugin_type"_s, 0, u"remote_id"_s, remoteId, u"chatMsg"_s, u"-"_s);
  spinUntil([&] { return ask(id, u"masterWantChat"_s, payload).isBool(); });
}

void BM_OpenThroughPreCreatedWindow(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    runTask(done(UBRemoteCreateManager::share().preCreateDesktopSubWindow()));
    const qint64 pre = sessionWindowOf(u"preCreateWindow"_s).toLongLong();
    // The hidden engine is up and waiting when it answers a message.
    spinUntil([pre] { return !ask(pre, u"noSuchMethod"_s, {}).isUndefined(); });
    state.ResumeTiming();
    openAndWait(u"pre"_s + QString::number(++round));
    state.PauseTiming();
    closeAll();
    state.ResumeTiming();
  }
}

void BM_OpenThroughFreshWindow(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    openAndWait(u"fresh"_s + QString::number(++round));
    state.PauseTiming();
    closeAll();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  vn::toolkit::MultiWindowHub hub;
  gHub = &hub;
  QString error;
  if (!hub.listen(&error)) {
    std::fprintf(stderr, "session_window_bench: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  hub.setAppPath(QString::fromUtf8(VN_APP_PATH));
  vn::toolkit::MultiWindow::setInstance(&hub);
  AppWindowManager::share().init({});
  // A clock that stands still: no pre-creation starts on its own between the measured opens.
  vn::toolkit::installTimeSource(std::make_shared<vn::toolkit::ManualTimeSource>());
  benchmark::RegisterBenchmark("BM_OpenThroughPreCreatedWindow", BM_OpenThroughPreCreatedWindow)
      ->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("BM_OpenThroughFreshWindow", BM_OpenThroughFreshWindow)
      ->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
