// Process start to the first painted main window of `app`, against a bare Qt Widgets window
// started from this same binary, in one run. Both run on the offscreen platform in fresh folders;
// the local service's endpoint accepts, so the app starts as it does beside a running service.
//
// Started with "--bare-window" the binary is the bare side: it shows an empty widget and prints
// "painted" at its first paint.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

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

// Starts `program` and waits until a line of its output holds `marker`; the time it took, or a
// negative number when it never came.
double secondsUntil(const QString& program, const QStringList& args, const QByteArray& marker) {
  QTemporaryDir folder;
  QDir().mkpath(folder.filePath(u"run"_s));
  QFile::setPermissions(folder.filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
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
  double seconds = -1;
  while (timer.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
    process.waitForReadyRead(50);
    output += process.readAll();
    if (output.contains(marker)) {
      seconds = double(timer.nsecsElapsed()) / 1e9;
      break;
    }
  }
  process.terminate();
  if (!process.waitForFinished(10000)) process.kill();
  return seconds;
}

void run(benchmark::State& state, const QString& program, const QStringList& args, const QByteArray& marker) {
  for (auto _ : state) {
    const double seconds = secondsUntil(program, args, marker);
    if (seconds < 0) {
      state.SkipWithError("no first frame within 30 s");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_AppFirstFrame(benchmark::State& state) {
  run(state, QString::fromUtf8(VN_APP_PATH), {}, "[main_window] [paintEvent] first frame");
}

void BM_BareWidgetsFirstFrame(benchmark::State& state) {
  run(state, QCoreApplication::applicationFilePath(), {u"--bare-window"_s}, "painted");
}

}  // namespace

BENCHMARK(BM_BareWidgetsFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) {
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(1000, 640);
    window.show();
    return QApplication::exec();
  }
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
