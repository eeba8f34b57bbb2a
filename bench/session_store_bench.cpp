// What a session window pays to read one per-host session setting through the main window: the
// frame rate of a host, with the remote settings sync switch on so that the main window reads the
// host's file afresh for every message, measured in one run
// - from a session window engine, over the window hub ("HostStoreGetCurrentFps"), against
// - the same read of the host store inside the main engine.
//
// The binary plays both sides: started plainly it is the main engine; the hub starts it again as
// "multi_window <id> -", and that copy runs the message benchmark as a session window.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_path_provider.h"
#include "app_sub_window_core.h"
#include "app_window_manager.h"
#include "host_store_manager.h"
#include "multi_window_client.h"
#include "multi_window_hub.h"
#include "plugin_store_manager.h"
#include "qt_bench_loop.h"
#include "signed_in_account.h"
#include "store_io_queue.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHost = u"A"_s;

class RecoveryOn final : public IHostStoreSettings {
 public:
  std::optional<bool> remoteSettingRecovery() override { return true; }
  std::optional<bool> aiReportCloseConfirm() override { return std::nullopt; }
  bool setAiReportCloseConfirm(bool) override { return false; }
  bool setRemoteControlCloseConfirm(bool) override { return false; }
  std::optional<bool> fullScreenControl() override { return std::nullopt; }
};

// --- session-window side ---------------------------------------------------------------------

// The message has no typed session-side operation; a session window sends it as is.
qint64 askCurrentFps() {
  const QCborValue answer = runTask(AppWindowManager::share().sendMessageToMain(
      u"HostStoreGetCurrentFps"_s, cborMap(u"remoteid"_s, kHost)));
  return answer.toInteger();
}

void BM_GetCurrentFpsFromSessionWindow(benchmark::State& state) {
  qint64 fps = 0;
  for (auto _ : state) {
    fps = askCurrentFps();
    benchmark::DoNotOptimize(fps);
  }
  if (fps != 30) state.SkipWithError("the main window answered another frame rate");
}

int runAsSessionWindow(char** argv) {
  QFile input;
  input.open(stdin, QIODevice::ReadOnly);
  vn::toolkit::MultiWindowClient client(QByteArray(argv[2]).toLongLong(),
                                        vn::toolkit::parseSubWindowLaunch(input.readAll()));
  vn::toolkit::MultiWindow::setInstance(&client);
  AppWindowManager::share().markSubWindow();
  AppSubWindowCore::share();
  client.connectToHub();
  // The first message waits for the connection; it is not part of the measurement.
  askCurrentFps();
  benchmark::RegisterBenchmark("BM_GetCurrentFpsFromSessionWindow", BM_GetCurrentFpsFromSessionWindow)
      ->Unit(benchmark::kMicrosecond);
  int benchArgc = 1;
  benchmark::Initialize(&benchArgc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// --- main-window side ------------------------------------------------------------------------

void BM_GetCurrentFpsInProcess(benchmark::State& state) {
  qint64 fps = 0;
  for (auto _ : state) {
    fps = runTask(HostStoreManager::getCurrentFps(kHost));
    benchmark::DoNotOptimize(fps);
  }
  if (fps != 30) state.SkipWithError("the host store read another frame rate");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 2 && QByteArray(argv[1]) == "multi_window") {
    QApplication application(argc, argv);
    return runAsSessionWindow(argv);
  }

  QApplication application(argc, argv);
  QTemporaryDir folder;
  PathRoots roots;
  roots.appDataRoaming = folder.filePath(u"data"_s);
  roots.installDir = folder.filePath(u"install"_s);
  VnPathProvider::init(roots);
  VnPathProvider::install(std::make_shared<AppPathProvider>());
  SignedInAccount::install([]() -> std::optional<QString> { return u"bench"_s; });
  HostStoreManager::setSettings(std::make_shared<RecoveryOn>());
  if (!runTask(HostStoreManager::updateCurrentFps(30, kHost))) {
    std::fprintf(stderr, "session_store_bench: the host file could not be written\n");
    return 1;
  }
  StoreIoQueue::share().waitForIdle();

  vn::toolkit::MultiWindowHub hub;
  QString error;
  if (!hub.listen(&error)) {
    std::fprintf(stderr, "session_store_bench: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  vn::toolkit::MultiWindow::setInstance(&hub);
  AppWindowManager::share().init(
      [] { PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager::share()); });

  benchmark::RegisterBenchmark("BM_GetCurrentFpsInProcess", BM_GetCurrentFpsInProcess)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The session window's report goes to this process's standard output.
  hub.setAppPath(QCoreApplication::applicationFilePath());
  const qint64 child = runTask(hub.createWindow(uR"({"rootType":"remote"})"_s));
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A&pluginType=0"_s, u"windowId"_s, QString::number(child),
              u"rootType"_s, u"remote"_s));
  spinUntil([&hub, child] { return !hub.openWindowIds().contains(child); }, 600000);
  benchmark::Shutdown();
  return 0;
}
