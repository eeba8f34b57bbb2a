// The tray against the stand-in local service (through the stand-in RPC library loaded in this
// process): service messages hide the main window and count controls, and the exit asks the
// service to stop unless it is kept.

#include <QtCore/QJsonArray>
#include <QtTest/QTest>
#include <QtGui/QCloseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QWidget>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "await_task.h"
#include "box_store.h"
#include "log_logger.h"
#include "main_client_e2e.h"
#include "shell_helper_standin.h"
#include "tray/system_tray_recorder.h"
#include "tray_manager_service.h"
#include "tray_services.h"
#include "vn_rc_config.h"
#include "wait_until.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;

namespace {

// The real main window, service link and listeners; the steps that reach other engines are only
// recorded, since this process has no window hub.
class E2eTrayServices final : public TrayServices {
 public:
  QStringList calls;
  QCoro::Task<> record(QString call) {
    calls << call;
    co_return;
  }
  bool rcConfigLock() override { return false; }
  void track(const QString&, const QString&) override {}
  void checkAppLockNow() override {}
  QCoro::Task<> stopNabbit() override { return record(u"stopNabbit"_s); }
  QCoro::Task<> closePreCreateDesktopSubWindow() override { return record(u"closePreCreate"_s); }
  QList<SubWindowEntry> subWindowRegistry() override { return {}; }
  QCoro::Task<> disconnectAndClosePluginConnect() override { return record(u"disconnect"_s); }
  void clearSeamlessMark() override { calls << u"clearSeamlessMark"_s; }
  QCoro::Task<> releaseAppMutex() override { return record(u"releaseAppMutex"_s); }
  void setFileDragEnabled(bool) override {}
  QCoro::Task<> sendAppWindowExit() override { return record(u"app_window_exit"_s); }
  void closeStoresAndLog() override { calls << u"closeStoresAndLog"_s; }
  void quitApplication() override { calls << u"quitApplication"_s; }
};

// As above, but the mutex release and the closing of the boxes and the log run on their owners.
class OwnersTrayServices final : public TrayServices {
 public:
  QStringList calls;
  QCoro::Task<> record(QString call) {
    calls << call;
    co_return;
  }
  bool rcConfigLock() override { return false; }
  void track(const QString&, const QString&) override {}
  void checkAppLockNow() override {}
  QCoro::Task<> stopNabbit() override { return record(u"stopNabbit"_s); }
  QCoro::Task<> closePreCreateDesktopSubWindow() override { return record(u"closePreCreate"_s); }
  QList<SubWindowEntry> subWindowRegistry() override { return {}; }
  QCoro::Task<> disconnectAndClosePluginConnect() override { return record(u"disconnect"_s); }
  void clearSeamlessMark() override {}
  void setFileDragEnabled(bool) override {}
  QCoro::Task<> sendAppWindowExit() override { return record(u"app_window_exit"_s); }
  void quitApplication() override { calls << u"quitApplication"_s; }
};

class TrayServiceE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    vn::toolkit::WindowManagement::instance().ensureInitialized(window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    services = std::make_shared<E2eTrayServices>();
    TrayServices::install(services);
    auto ownTray = std::make_unique<vn::platform::SystemTrayRecorder>();
    tray = ownTray.get();
    vn::platform::SystemTray::install(std::move(ownTray));
    TrayWindowManager::resetForTest();
    awaitTask(TrayWindowManager::instance().init());
  }
  void TearDown() override {
    TrayWindowManager::resetForTest();
    vn::platform::SystemTray::install(nullptr);
    TrayServices::install(nullptr);
    window.reset();
    if (service != nullptr) vn::service_e2e::stopServiceWithMainClient(service);
  }
  void post(int id, const QJsonArray& items) {
    const QJsonObject answer = service->post(QJsonObject{
        {u"endpoint"_s, u"16308"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, items}});
    EXPECT_EQ(answer.value("delivered"_L1).toInt(), 1);
  }
  bool stopRequested() const {
    for (const QJsonObject& line : service->requests()) {
      if (line.value("fn"_L1).toString() == u"stop_service"_s) return true;
    }
    return false;
  }

  ServiceRun* service = nullptr;
  std::unique_ptr<QWidget> window;
  std::shared_ptr<E2eTrayServices> services;
  vn::platform::SystemTrayRecorder* tray = nullptr;
};

}  // namespace

TEST_F(TrayServiceE2eTest, AStartedControlHidesTheWindowAndItsStopLowersTheCount) {
  TrayWindowManager& manager = TrayWindowManager::instance();
  post(1051, {1, 3});
  ASSERT_TRUE(vn::test::waitUntil([&] { return manager.controlCount() == 1; }));
  EXPECT_TRUE(window->isVisible()) << "kind 3 keeps the window";
  EXPECT_EQ(tray->icon(), u"assets/images/app_control.ico"_s);

  post(1051, {1, 5});
  ASSERT_TRUE(vn::test::waitUntil([&] { return !window->isVisible(); }));
  EXPECT_EQ(manager.controlCount(), 2);

  post(1052, {});
  post(1052, {});
  post(1052, {});
  ASSERT_TRUE(vn::test::waitUntil([&] { return manager.controlCount() == 0; }));
  EXPECT_EQ(tray->icon(), u"assets/images/app_unlock.ico"_s);
}

// Each exit ends the RPC library of this process, so each runs in a test process of its own.
TEST_F(TrayServiceE2eTest, AnExitThatKeepsTheServiceAsksNoStop) {
  awaitTask(TrayWindowManager::instance().exitApp(true));
  EXPECT_FALSE(stopRequested());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(services->calls.last(), u"quitApplication"_s);
}

TEST_F(TrayServiceE2eTest, TheExitAsksTheServiceToStop) {
  awaitTask(TrayWindowManager::instance().exitApp());
  EXPECT_TRUE(stopRequested());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(TrayServiceE2eTest, TheWindowManagersCloseHidesToTheTrayAndTheAppsOwnCloseStillCloses) {
  // As the window manager's close button reports it: a spontaneous close event.
  QCloseEvent byWindowManager;
  QSpontaneKeyEvent::setSpontaneous(&byWindowManager);
  // notify(), unlike sendEvent(), keeps the spontaneous mark.
  QCoreApplication::instance()->notify(window.get(), &byWindowManager);
  EXPECT_FALSE(byWindowManager.isAccepted());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(services->calls.contains(u"quitApplication"_s));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The kit's caption button goes through window management.
  awaitTask(vn::toolkit::WindowManagement::instance().close());
  EXPECT_FALSE(window->isVisible());
  window->show();
  // A close the app makes itself (its quit) is not the user's and closes the window.
  EXPECT_TRUE(window->close());
}

TEST_F(TrayServiceE2eTest, TheExitReleasesTheMutexAndClosesTheBoxesThenTheLog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  auto owners = std::make_shared<OwnersTrayServices>();
  TrayServices::install(owners);
  vn::plugins::shell_helper::install();
  BoxStore::share().setBaseFolder(folder.path());
  awaitTask(BoxStore::share().openBox(u"exit_box"_s));
  ASSERT_TRUE(BoxStore::share().isBoxOpen(u"exit_box"_s));
  LogLogger& log = LogLogger::instance();
  log.init(folder.filePath(u"log"_s));
  log.logInfo(u"before the exit"_s);
  log.waitForIdle();

  const auto written = [&folder] {
    QString text;
    for (const QFileInfo& file : QDir(folder.filePath(u"log"_s)).entryInfoList(QDir::Files)) {
      QFile content(file.filePath());
      if (content.open(QIODevice::ReadOnly)) text += QString::fromUtf8(content.readAll());
    }
    return text;
  };
  awaitTask(TrayWindowManager::instance().exitApp(true));
  // The log closes after the boxes, on a later turn of the loop: a line written after that is lost.
  int probe = 0;
  const bool logClosed = vn::test::waitUntil([&] {
    const QString line = u"probe "_s + QString::number(++probe);
    log.logInfo(line);
    log.waitForIdle();
    return !written().contains(line);
  });
  EXPECT_FALSE(BoxStore::share().isBoxOpen(u"exit_box"_s)) << "the boxes were not closed";
  EXPECT_TRUE(logClosed) << "the log was still open after the exit";
  EXPECT_TRUE(written().contains(u"before the exit"_s)) << written().toStdString();
  bool released = false;
  for (const QString& call : vn::plugins::shell_helper::calls()) {
    if (call.startsWith(u"appMutex "_s) && call.contains(u"\"release\":true"_s)) released = true;
  }
  EXPECT_TRUE(released) << vn::plugins::shell_helper::calls().join(u'\n').toStdString();
  EXPECT_EQ(owners->calls.last(), u"quitApplication"_s);
  vn::plugins::shell_helper::uninstall();
  BoxStore::share().setBaseFolder({});
}

namespace {

// "Logs" opens the folder the remote-control settings name through the shell helper; without one
// it asks the shell for nothing.
TEST_F(TrayServiceE2eTest, TheLogsEntryOpensTheConfiguredLogFolderThroughTheShellHelper) {
  vn::plugins::shell_helper::install();
  vn::plugins::shell_helper::clearCalls();
  std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  const auto opened = [] {
    QStringList urls;
    for (const QString& call : vn::plugins::shell_helper::calls()) {
      if (call.startsWith(u"openUrl "_s)) urls << call;
    }
    return urls;
  };
  for (const QString& folder : {u""_s, u"/srv/vornic logs"_s}) {
    SCOPED_TRACE(folder.toStdString());
    vn::plugins::shell_helper::clearCalls();
    config->callbackRpcVNRcConfigChange(VNRcConfigKeys::logPath, {{u"logPath"_s, folder}});
    ASSERT_TRUE(tray->clickItem(u"logs"_s));
    if (folder.isEmpty()) {
      QTest::qWait(50);
      EXPECT_TRUE(opened().isEmpty()) << opened().join(u'\n').toStdString();
    } else {
      ASSERT_TRUE(vn::test::waitUntil([&] { return !opened().isEmpty(); })) << "the shell was not asked";
      EXPECT_TRUE(opened().first().contains(u"\"url\":\"file:///srv/vornic logs\""_s)) << opened().first().toStdString();
    }
  }
  vn::plugins::shell_helper::uninstall();
}

}  // namespace
