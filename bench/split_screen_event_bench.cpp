// A frame-rate change of a split-screen session reaching its split-screen windows, against the
// bare window-message round trip it is made of, measured in one run:
// - BM_RateChangeToThreeSplitWindows: the main session window's "splitScreenEventSwitchFps"
//   broadcast until every one of three split-screen windows has set the rate on its own channel
//   (its core's control_desktop_set_maxfps) and answered; per window a registry read from the
//   main window and the event itself, as the session sends them;
// - BM_BareWindowRoundTrip: one message from the session engine to one split-screen engine and
//   its answer, through the same window hub.
// Counter: the control_desktop_set_maxfps calls of the split windows' cores per change (3).
//
// The binary plays every part: started plainly it is the main window (the hub, holding the
// registry); the hub starts it again as "multi_window <id> -" for the session window and the
// three split-screen windows, each an engine of its own with a session on its stand-in core.

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QFile>
#include <QtCore/QMetaObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "bench_pairs.h"
#include "multi_window_client.h"
#include "multi_window_hub.h"
#include "qt_bench_loop.h"
#include "sub_window_utils.h"
#include "vm_fixture.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

constexpr int kSplitWindows = 3;
const QString kRemoteId = u"BENCHSPLIT"_s;

// The session's services with the window messages and the menus' operations of the real
// program: registry reads and events travel through the window hub.
class WindowedVmServices final : public FakeVmServices {
 public:
  QCoro::Task<QVariant> sendMessageToMain(QString method) override {
    if (method != u"getMainWindowMap"_s) {
      QCoro::Task<QVariant> faked = FakeVmServices::sendMessageToMain(std::move(method));
      const QVariant answer = co_await std::move(faked);
      co_return answer;
    }
    QCoro::Task<QVariant> reading = RemoteDesktopVMServices::sendMessageToMain(std::move(method));
    const QVariant answer = co_await std::move(reading);
    co_return answer;
  }
  QCoro::Task<QVariant> sendMessageToWindow(QString method, QString windowId, QVariantMap payload) override {
    QCoro::Task<QVariant> sending =
        RemoteDesktopVMServices::sendMessageToWindow(std::move(method), std::move(windowId), std::move(payload));
    const QVariant answer = co_await std::move(sending);
    co_return answer;
  }
  QCoro::Task<QVariant> menuAction(RemoteDesktopVM& viewModel, QString name, QVariantList arguments) override {
    QCoro::Task<QVariant> running = RemoteDesktopVMServices::menuAction(viewModel, std::move(name), std::move(arguments));
    const QVariant answer = co_await std::move(running);
    co_return answer;
  }
};

// A session of the bench host on this engine's stand-in core.
struct Session {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  std::shared_ptr<RemoteDesktopVM> vm;

  Session(const QString& ownWindowId, const QString& keyCode, bool isSplit) {
    StandinHarness::instance();
    PluginManager::instance();
    auto plugins = std::make_shared<FakePluginMgrServices>();
    plugins->answerOnSuccess = desktopAnswer();
    plugins->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
    VnPluginMgrServices::install(plugins);
    auto services = std::make_shared<WindowedVmServices>();
    services->windowId = ownWindowId;
    RemoteDesktopVMServices::install(services);
    vn::plugins::uikit_texture::install(nullptr);
    auto host = makeHost(kRemoteId);
    host->expressInfo->osInfo = QCborMap{{u"platform"_s, u"windows"_s}};
    awaitTask(VNPluginMgr::share().connect(host, PluginType::desktop, {}));
    StandinHarness::waitFor(
        [] { return VNPluginMgr::share().state(PluginType::desktop, kRemoteId) == PluginState::success; }, 30000);
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = kRemoteId;
    arguments.windowKeyCode = keyCode;
    arguments.isSplitScreenWindow = isSplit;
    arguments.multipleTabController = new MultipleTabMenuController(nullptr, keyCode, {}, window.get());
    vm = RemoteDesktopVM::create(arguments);
    StandinHarness::waitFor([this] { return vm->isStartupDone; }, 30000);
    vm->enableControl = true;
  }
};

QString splitKeyCode(int screen, qint64 mainWindow) {
  return SubWindowUtils::makeVornRemoteSplitScreenKeyCode(kRemoteId, PluginType::desktop, screen,
                                                          QString::number(mainWindow));
}

// --- the session window ----------------------------------------------------------------------

Session* gSession = nullptr;
QStringList gSplitWindows;

void BM_RateChangeToThreeSplitWindows(benchmark::State& state) {
  RemoteDesktopVM& vm = *gSession->vm;
  int round = 0;
  for (auto _ : state) {
    const int fps = ++round % 2 == 0 ? 60 : 30;
    runTask(vm._menuOperation(u"updateAllSplitScreenFps"_s, {fps, false}));
  }
  qint64 rates = 0;
  for (const QString& window : std::as_const(gSplitWindows)) {
    rates += runTask(AppWindowManager::share().sendMessageToSub(u"benchRateCount"_s, window, QCborMap())).toInteger();
  }
  state.counters["split_set_maxfps_per_change"] =
      benchmark::Counter(double(rates) / double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
  // The next run counts from zero.
  for (const QString& window : std::as_const(gSplitWindows)) {
    runTask(AppWindowManager::share().sendMessageToSub(u"benchRateReset"_s, window, QCborMap()));
  }
}

void BM_BareWindowRoundTrip(benchmark::State& state) {
  const QCborMap payload{{u"fps"_s, 60}};
  for (auto _ : state) {
    const QCborValue answer = runTask(AppWindowManager::share().sendMessageToSub(u"benchEcho"_s, gSplitWindows.first(), payload));
    benchmark::DoNotOptimize(answer);
  }
}

int runSessionWindow(qint64 ownId, char** argv) {
  gSession = new Session(QString::number(ownId),
                         SubWindowUtils::makeVornRemoteDesktopKeyCode(kRemoteId, PluginType::desktop), false);
  RemoteDesktopVM& vm = *gSession->vm;
  RdPropertyData& p = vm.propertyData;
  p.screenCount = kSplitWindows + 1;
  p.splitScreenEnable = true;
  for (int screen = 1; screen <= kSplitWindows; ++screen) p.addSplitScreenChannelId(screen, screen);
  // The split windows report ready once their sessions run and this one has their records; the
  // events then go straight through. They are asked until all have.
  const auto allReady = [&p] {
    for (const auto& [index, data] : p.splitScreenData.entries()) {
      if (!data.isReady) return false;
    }
    return true;
  };
  for (int round = 0; round < 240 && !allReady(); ++round) {
    gSplitWindows.clear();
    const QCborMap registry = runTask(AppWindowManager::share().sendMessageToMain(u"getMainWindowMap"_s)).toMap();
    for (int screen = 1; screen <= kSplitWindows; ++screen) {
      const QString id = registry.value(splitKeyCode(screen, ownId)).toMap().value(u"windowId"_s).toString();
      gSplitWindows << id;
      if (id.isEmpty()) continue;
      try {
        runTask(AppWindowManager::share().sendMessageToSub(u"benchAnnounce"_s, id, QCborMap()));
      } catch (...) {
        // Not up yet.
      }
    }
    StandinHarness::waitFor(allReady, 500);
  }
  if (!allReady()) {
    std::fprintf(stderr, "split_screen_event_bench: the split windows never reported ready\n");
    return 1;
  }
  benchmark::RegisterBenchmark("BM_RateChangeToThreeSplitWindows", BM_RateChangeToThreeSplitWindows)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BareWindowRoundTrip", BM_BareWindowRoundTrip)->Unit(benchmark::kMicrosecond);
  int benchArgc = 1;
  return vn_bench::run_with_pairs(
      benchArgc, argv,
      {{"rate change to 3 split windows vs one bare round trip", "BM_RateChangeToThreeSplitWindows",
        "BM_BareWindowRoundTrip"}});
}

// --- a split-screen window ---------------------------------------------------------------------

int runSplitWindow(qint64 ownId, const QJsonObject& start) {
  const int screen = start.value(u"screen"_s).toInt();
  const qint64 mainWindow = start.value(u"mainWindow"_s).toInteger();
  Session session(QString::number(ownId), splitKeyCode(screen, mainWindow), true);
  session.vm->channelId = screen;
  StandinHarness& core = StandinHarness::instance();
  auto since = std::make_shared<qint64>(core.mark());
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"benchEcho"_s, syncWindowMethod([](const QCborMap& payload) { return QCborValue(payload); }));
  table.addMethodListener(u"benchRateCount"_s, syncWindowMethod([&core, since](const QCborMap&) {
                            return QCborValue(qint64(core.argsOf(*since, u"control_desktop_set_maxfps"_s).size()));
                          }));
  table.addMethodListener(u"benchRateReset"_s, syncWindowMethod([&core, since](const QCborMap&) {
                            *since = core.mark();
                            return QCborValue(true);
                          }));
  table.addMethodListener(u"benchQuit"_s, syncWindowMethod([](const QCborMap&) {
                            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
                            return QCborValue(true);
                          }));
  // Ready with its own channel, whenever the session window asks.
  std::shared_ptr<RemoteDesktopVM> vm = session.vm;
  table.addMethodListener(u"benchAnnounce"_s, syncWindowMethod([vm](const QCborMap&) {
                            QCoro::Task<> telling = vm->notifySplitScreenReady();
                            return QCborValue(true);
                          }));
  return QCoreApplication::exec();
}

int runAsSubWindow(char** argv) {
  QFile input;
  input.open(stdin, QIODevice::ReadOnly);
  const vn::toolkit::SubWindowLaunch launch = vn::toolkit::parseSubWindowLaunch(input.readAll());
  const qint64 ownId = QByteArray(argv[2]).toLongLong();
  vn::toolkit::MultiWindowClient client(ownId, launch);
  vn::toolkit::MultiWindow::setInstance(&client);
  AppWindowManager::share().markSubWindow();
  AppSubWindowCore::share();
  client.connectToHub();
  runTask(AppWindowManager::share().sendMessageToMain(u"benchHello"_s, QCborMap()));
  const QJsonObject start = QJsonDocument::fromJson(launch.startJson.toUtf8()).object();
  if (start.value(u"role"_s).toString() == u"split"_s) return runSplitWindow(ownId, start);
  return runSessionWindow(ownId, argv);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc > 2 && QByteArray(argv[1]) == "multi_window") return runAsSubWindow(argv);

  vn::toolkit::MultiWindowHub hub;
  QString error;
  if (!hub.listen(&error)) {
    std::fprintf(stderr, "split_screen_event_bench: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  vn::toolkit::MultiWindow::setInstance(&hub);
  AppWindowManager::share().init([] {
    AppMainWindowsListenerManager::share().addMethodListener(
        u"benchHello"_s, syncWindowMethod([](const QCborMap&) { return QCborValue(true); }));
  });
  hub.setAppPath(QCoreApplication::applicationFilePath());
  // The session window first: its id is part of the split windows' key codes. It finds their ids
  // in the registry.
  const qint64 session = runTask(hub.createWindow(QStringLiteral(R"({"role":"session"})")));
  QList<qint64> splits;
  for (int screen = 1; screen <= kSplitWindows; ++screen) {
    const QJsonObject start{{u"role"_s, u"split"_s}, {u"screen"_s, screen}, {u"mainWindow"_s, session}};
    const qint64 id = runTask(hub.createWindow(QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact))));
    splits << id;
    // The main window's registry: each split-screen window under its screen's key code.
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        QCborMap{{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"remote"_s}, {u"keyCode"_s, splitKeyCode(screen, session)},
                 {u"windowId"_s, QString::number(id)}, {u"clearBackgroundColor"_s, false}});
  }
  // The session window runs the benchmarks and leaves; then the split windows are let go.
  spinUntil([&hub, session] { return !hub.openWindowIds().contains(session); }, 1800000);
  for (const qint64 id : std::as_const(splits)) {
    runTask(AppWindowManager::share().sendMessageToSub(u"benchQuit"_s, QString::number(id), QCborMap()));
  }
  spinUntil([&hub] { return hub.openWindowIds().isEmpty(); }, 30000);
  return 0;
}
