// A session window's keep-awake request reaches the main window's handler, which follows the
// prevent-sleep setting with the platform's wake lock on a private session bus's screen-saver
// service. Only the window hub is in memory, since this process starts no sub-window.

#include <QtCore/QCborMap>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "desktop_bus_standin.h"
#include "fake_multi_window.h"
#include "plugin_store_manager.h"
#include "vn_rc_config.h"
#include "wake_lock_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class WakeLockE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromUtf8(privateSessionBusAddress()), u"standin"_s);
    ASSERT_TRUE(connection.isConnected());
    screenSaver = new ScreenSaverStandin;
    ASSERT_TRUE(connection.registerObject(u"/org/freedesktop/ScreenSaver"_s, screenSaver,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(u"org.freedesktop.ScreenSaver"_s));
  }
  void SetUp() override {
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init(
        [] { PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager::share()); });
  }
  void TearDown() override {
    AppMainWindowsListenerManager::share().clear();
    AppMainWindowManager::share().clear();
    AppWindowManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  // A session window (id 4) asks the main window to apply the keep-awake rule.
  void fromSessionWindow() { vn::test::awaitTask(host.receiver(u"HandleNoSleepIfNeeded"_s, QCborMap(), 4)); }
  bool waitCalls(qsizetype count) {
    for (int i = 0; i < 100 && screenSaver->calls.size() < count; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return screenSaver->calls.size() >= count;
  }

  FakeMultiWindow host;
  static inline ScreenSaverStandin* screenSaver = nullptr;
};

TEST_F(WakeLockE2eTest, PreventSleepOnGivesOneInhibitAndARepeatNone) {
  VNRcConfig::share()->callbackRpcVNRcConfigChange(VNRcConfigKeys::preventSleepOnStartup,
                                                   {{u"preventSleepOnStartup"_s, true}});
  fromSessionWindow();
  ASSERT_TRUE(waitCalls(1));
  fromSessionWindow();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(screenSaver->calls, QStringList{u"Inhibit|pexa.vornic|remote session"_s});
  EXPECT_TRUE(WakeLockManager::instance().applied());

  // The setting off lets the lock go, unless a scene still needs it.
  vn::test::awaitTask(WakeLockManager::instance().applyByConfig(false, true));
  EXPECT_EQ(screenSaver->calls.size(), 1);
  VNRcConfig::share()->callbackRpcVNRcConfigChange(VNRcConfigKeys::preventSleepOnStartup,
                                                   {{u"preventSleepOnStartup"_s, false}});
  fromSessionWindow();
  ASSERT_TRUE(waitCalls(2));
  EXPECT_TRUE(screenSaver->calls.last().startsWith(u"UnInhibit|"_s));
}

}  // namespace
