// Process start to the first painted main window of `app`, against a bare Qt Widgets window
// started from this same binary, in one run. Both run on the offscreen platform in fresh folders;
// the local service's endpoint accepts, so the app starts as it does beside a running service.
// The returning pair starts both in the folders of one earlier start of the app, as a user who
// has started it before does: its stores are there, and its pages come as they come then.
// The idle pair reads each process's resident memory two seconds after its first frame (the app
// signed out, the start's background work done, the sign-in page's web engine loaded), in
// megabytes; app_signed_in_idle_bench measures the app signed in.
//
// Started with "--bare-window" the binary is the bare side: it shows an empty widget and prints
// "painted" at its first paint.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include "bench_pairs.h"
#include "process_memory.h"

#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

class BareWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (_painted) return;
    _painted = true;
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
  }

 private:
  bool _painted = false;
};

struct Start {
  // Seconds to the marker, negative when it never came.
  double seconds = -1;
  // Resident memory after the idle wait, in megabytes; negative when not asked or not read.
  double residentMb = -1;
};

using vn::bench::residentMb;

// Starts `program`, waits until a line of its output holds `marker` and, with `idleMs`, that long
// again before reading its resident memory. In fresh folders, or in `kept` (those of an earlier
// start).
Start startUntil(const QString& program, const QStringList& args, const QByteArray& marker, int idleMs,
                 const QTemporaryDir* kept = nullptr) {
  std::optional<QTemporaryDir> fresh;
  if (kept == nullptr) fresh.emplace();
  const QTemporaryDir& folder = kept != nullptr ? *kept : *fresh;
  QDir().mkpath(folder.filePath(u"run"_s));
  QFile::setPermissions(folder.filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
  QLocalServer::removeServer(folder.filePath(u"run/16308"_s));
  QLocalServer service;
  service.listen(folder.filePath(u"run/16308"_s));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  environment.insert(u"VN_RUNTIME_DIR"_s, folder.filePath(u"run"_s));
  environment.insert(u"XDG_DATA_HOME"_s, folder.filePath(u"data"_s));
  environment.insert(u"XDG_CONFIG_HOME"_s, folder.filePath(u"config"_s));
  environment.insert(u"HOME"_s, folder.filePath(u"home"_s));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer timer;
  timer.start();
  process.start(program, args);
  QByteArray output;
  Start result;
  while (timer.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
    process.waitForReadyRead(50);
    output += process.readAll();
    if (output.contains(marker)) {
      result.seconds = double(timer.nsecsElapsed()) / 1e9;
      break;
    }
  }
  if (result.seconds >= 0 && idleMs > 0) {
    QElapsedTimer idle;
    idle.start();
    // The output is drained so that a talkative process never blocks on a full pipe.
    while (idle.elapsed() < idleMs && process.state() != QProcess::NotRunning) {
      process.waitForReadyRead(50);
      process.readAll();
    }
    if (process.state() != QProcess::NotRunning) result.residentMb = residentMb(process.processId());
  }
  process.terminate();
  if (!process.waitForFinished(10000)) process.kill();
  return result;
}

const QString& appPath() {
  static const QString path = QString::fromUtf8(VN_APP_PATH);
  return path;
}

constexpr char kAppMarker[] = "[main_window] [paintEvent] first frame";
constexpr int kIdleMs = 2000;

// The folders of a user who has started the app before: one start to its first frame and the
// start's background work, kept for every returning start of both sides.
const QTemporaryDir* returningFolders() {
  // Removed when the benchmark ends.
  static const QTemporaryDir folders;
  static const bool prepared = (startUntil(appPath(), {}, kAppMarker, kIdleMs, &folders), true);
  Q_UNUSED(prepared)
  return &folders;
}

void firstFrame(benchmark::State& state, const QString& program, const QStringList& args, const QByteArray& marker,
                const QTemporaryDir* kept = nullptr) {
  for (auto _ : state) {
    const Start start = startUntil(program, args, marker, 0, kept);
    if (start.seconds < 0) {
      state.SkipWithError("no first frame within 30 s");
      break;
    }
    state.SetIterationTime(start.seconds);
  }
}

// The "time" of an iteration is the resident megabytes, so the pair's ratio compares memory.
void idleMemory(benchmark::State& state, const QString& program, const QStringList& args, const QByteArray& marker) {
  for (auto _ : state) {
    const Start start = startUntil(program, args, marker, kIdleMs);
    if (start.residentMb < 0) {
      state.SkipWithError("no idle process to read");
      break;
    }
    state.SetIterationTime(start.residentMb);
    state.counters["rss_mb"] = start.residentMb;
  }
}

void BM_AppFirstFrame(benchmark::State& state) { firstFrame(state, appPath(), {}, kAppMarker); }

void BM_BareWidgetsFirstFrame(benchmark::State& state) {
  firstFrame(state, QCoreApplication::applicationFilePath(), {u"--bare-window"_s}, "painted");
}

void BM_AppReturningFirstFrame(benchmark::State& state) {
  firstFrame(state, appPath(), {}, kAppMarker, returningFolders());
}

void BM_BareWidgetsReturningFirstFrame(benchmark::State& state) {
  firstFrame(state, QCoreApplication::applicationFilePath(), {u"--bare-window"_s}, "painted", returningFolders());
}

void BM_AppIdleMemory(benchmark::State& state) { idleMemory(state, appPath(), {}, kAppMarker); }

void BM_BareWidgetsIdleMemory(benchmark::State& state) {
  idleMemory(state, QCoreApplication::applicationFilePath(), {u"--bare-window"_s}, "painted");
}

}  // namespace

BENCHMARK(BM_BareWidgetsFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWidgetsReturningFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppReturningFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareWidgetsIdleMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_AppIdleMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) {
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(1000, 640);
    window.show();
    return QApplication::exec();
  }
  QCoreApplication application(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"start to first frame", "BM_AppFirstFrame/iterations:3/manual_time",
        "BM_BareWidgetsFirstFrame/iterations:3/manual_time"},
       {"start to first frame, returning", "BM_AppReturningFirstFrame/iterations:3/manual_time",
        "BM_BareWidgetsReturningFirstFrame/iterations:3/manual_time"},
       {"idle resident memory, signed out", "BM_AppIdleMemory/iterations:1/manual_time",
        "BM_BareWidgetsIdleMemory/iterations:1/manual_time"}});
}
