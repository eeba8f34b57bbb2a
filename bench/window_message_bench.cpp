// Window-message and window-start costs against their floors, measured in one run:
// - sendMessageToMain round trips from a sub-window engine (100 B and 1 MiB payloads) against a
//   raw local-socket echo of the same bytes;
// - createOrShowSubWindow until the new engine's window is on screen, against a bare Qt process
//   that shows an empty widget (needs an X display; skipped without one).
//
// The binary plays both sides: started plainly it is the main engine; the hub starts it again as
// "multi_window <id> -", and that copy runs the message benchmarks as a sub-window engine.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "cbor_frame.h"
#include "multi_window_client.h"
#include "multi_window_hub.h"
#include "qt_bench_loop.h"
#include "runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::toolkit::MultiWindowHub* gHub = nullptr;

// --- sub-window side -------------------------------------------------------------------------

void BM_SendMessageToMain(benchmark::State& state) {
  const QByteArray data(state.range(0), 'x');
  const QCborMap payload = cborMap(u"data"_s, data);
  for (auto _ : state) {
    const QCborValue answer =
        runTask(AppWindowManager::share().sendMessageToMain(u"echo"_s, payload));
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void BM_RawLocalSocketEcho(benchmark::State& state) {
  QLocalSocket socket;
  socket.connectToServer(qEnvironmentVariable("VN_BENCH_ECHO"));
  if (!socket.waitForConnected(5000)) {
    state.SkipWithError("no echo server");
    return;
  }
  const QByteArray frame = vn::toolkit::encodeCborFrame(QCborValue(QByteArray(state.range(0), 'x')));
  for (auto _ : state) {
    socket.write(frame);
    qsizetype received = 0;
    while (received < frame.size() && socket.waitForReadyRead(5000)) received += socket.readAll().size();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

int runAsSubWindow(int argc, char** argv) {
  QFile input;
  input.open(stdin, QIODevice::ReadOnly);
  vn::toolkit::MultiWindowClient client(QByteArray(argv[2]).toLongLong(),
                                        vn::toolkit::parseSubWindowLaunch(input.readAll()));
  vn::toolkit::MultiWindow::setInstance(&client);
  AppWindowManager::share().markSubWindow();
  AppSubWindowCore::share();
  client.connectToHub();
  // The first message waits for the connection; it is not part of the measurement.
  QElapsedTimer warmUp;
  warmUp.start();
  runTask(AppWindowManager::share().sendMessageToMain(u"echo"_s, QCborMap()));
  std::fprintf(stderr, "window_message_bench: sub-window connected in %lld ms\n", warmUp.elapsed());
  benchmark::RegisterBenchmark("BM_SendMessageToMain", BM_SendMessageToMain)
      ->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_RawLocalSocketEcho", BM_RawLocalSocketEcho)
      ->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
  int benchArgc = 1;
  benchmark::Initialize(&benchArgc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)argc;
  return 0;
}

// --- main-window side ------------------------------------------------------------------------

void BM_CreateOrShowSubWindowToFirstFrame(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    const QString key = u"bench"_s + QString::number(++round);
    QString created;
    runTask([](QString k, QString* out) -> QCoro::Task<bool> {
      co_await AppWindowCreateManager::share().createOrShowSubWindow(
          QRectF(0, 0, 400, 102), k, uR"({"rootType":"badgeCancelConfirm"})"_s,
          u"badgeCancelConfirm"_s, [out](QString id) { *out = id; });
      co_return true;
    }(key, &created));
    const qint64 id = created.toLongLong();
    QElapsedTimer shown;
    shown.start();
    spinUntil([id] {
      return runTask([](qint64 w) -> QCoro::Task<qint64> {
        try {
          co_return co_await vn::toolkit::WindowController(*gHub, w).nativeHandle();
        } catch (...) {
          co_return 0;
        }
      }(id)) != 0;
    });
    state.PauseTiming();
    std::fprintf(stderr, "created in %lld ms\n", shown.elapsed());
    runTask([](qint64 w) -> QCoro::Task<bool> {
      try {
        co_await vn::toolkit::WindowController(*gHub, w).close();
      } catch (...) {
      }
      co_return true;
    }(id));
    spinUntil([id] { return !gHub->openWindowIds().contains(id); });
    state.ResumeTiming();
  }
}

void BM_BareQtProcessShowingAWidget(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  for (auto _ : state) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {u"bare-widget"_s});
    spinUntil([&process] { return process.readAllStandardOutput().contains("shown") ||
                                  process.state() == QProcess::NotRunning; });
    state.PauseTiming();
    process.kill();
    process.waitForFinished(3000);
    state.ResumeTiming();
  }
}

class FirstPaint final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    if (!_reported) {
      _reported = true;
      std::fputs("shown\n", stdout);
      std::fflush(stdout);
    }
  }

 private:
  bool _reported = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "bare-widget") {
    QApplication application(argc, argv);
    FirstPaint widget;
    widget.resize(400, 102);
    widget.show();
    return application.exec();
  }
  if (argc > 2 && QByteArray(argv[1]) == "multi_window") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runAsSubWindow(argc, argv);
  }

  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  vn::toolkit::MultiWindowHub hub;
  gHub = &hub;
  QString error;
  if (!hub.listen(&error)) {
    std::fprintf(stderr, "window_message_bench: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  vn::toolkit::MultiWindow::setInstance(&hub);
  AppWindowManager::share().init([] {
    AppMainWindowsListenerManager::share().addMethodListener(
        u"echo"_s, syncWindowMethod([](const QCborMap& payload) { return QCborValue(payload); }));
  });

  // The floor: an echo of the same bytes over a local socket, without the window layers.
  QLocalServer echo;
  const QString echoPath = vn::toolkit::ensureRuntimeDir() + u"/bench-echo.sock"_s;
  QLocalServer::removeServer(echoPath);
  echo.listen(echoPath);
  QObject::connect(&echo, &QLocalServer::newConnection, [&echo] {
    QLocalSocket* socket = echo.nextPendingConnection();
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [socket] { socket->write(socket->readAll()); });
  });
  qputenv("VN_BENCH_ECHO", echoPath.toUtf8());

  // The message benchmarks run in a sub-window engine started by the hub; its report goes to
  // this process's standard output.
  hub.setAppPath(QCoreApplication::applicationFilePath());
  const qint64 child = runTask(hub.createWindow(u"{}"_s));
  spinUntil([&hub, child] { return !hub.openWindowIds().contains(child); }, 600000);

  hub.setAppPath(QString::fromUtf8(VN_APP_PATH));
  benchmark::RegisterBenchmark("BM_CreateOrShowSubWindowToFirstFrame",
                               BM_CreateOrShowSubWindowToFirstFrame)
      ->Unit(benchmark::kMillisecond)->Iterations(10);
  benchmark::RegisterBenchmark("BM_BareQtProcessShowingAWidget", BM_BareQtProcessShowingAWidget)
      ->Unit(benchmark::kMillisecond)->Iterations(10);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
