// What the main window's start and exit hand to the session windows: the registry listener that
// restarts instance numbers, and the close of the hidden pre-created session window.
#include <memory>

#include "app_helper.h"
#include "app_main_window_manager.h"
#include "plugin_manager_helper.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString fileScope(const QString& remoteId) { return u"remoteScreen?remoteId="_s + remoteId + u"&pluginType=3"_s; }

class SubWindowWiringTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
    PluginManagerHelper::resetForTest();
  }
  void TearDown() override {
    vn::app::AppHelper::unRegisterSubWindowDataListChangedListener();
    PluginManagerHelper::resetForTest();
    WindowMessagingTest::TearDown();
  }
  // Numbers a file window of `remoteId` as the opener does and registers it as window `windowId`.
  qint64 openFileWindow(const QString& remoteId, const QString& windowId) {
    const auto instance = PluginManagerHelper::_allocInstance(PluginType::file, remoteId);
    EXPECT_TRUE(instance.has_value());
    AppMainWindowManager::share().putModel(std::make_shared<AppWindowBaseModel>(
        false, u"remote"_s, fileScope(remoteId) + u"&instanceId="_s + instance->instanceId, windowId));
    PluginManagerHelper::_releasePendingScopeKey(fileScope(remoteId));
    return instance->seq;
  }
  qint64 nextSeq(const QString& remoteId) {
    return PluginManagerHelper::_allocInstance(PluginType::file, remoteId)->seq;
  }
};

}  // namespace

TEST_F(SubWindowWiringTest, TheLastFileWindowOfAHostLeavingTheRegistryRestartsItsNumbers) {
  vn::app::AppHelper::registerSubWindowDataListChangedListener();
  vn::app::AppHelper::registerSubWindowDataListChangedListener();  // still one listener
  EXPECT_EQ(openFileWindow(u"R"_s, u"1"_s), 1);
  EXPECT_EQ(openFileWindow(u"R"_s, u"2"_s), 2);
  EXPECT_EQ(openFileWindow(u"S"_s, u"3"_s), 1);

  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"1"_s);
  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"2"_s);
  EXPECT_EQ(nextSeq(u"R"_s), 1);
  EXPECT_EQ(nextSeq(u"S"_s), 2);  // S kept its window
}

TEST_F(SubWindowWiringTest, AWindowOfTheHostStillOpenKeepsTheNumbers) {
  vn::app::AppHelper::registerSubWindowDataListChangedListener();
  openFileWindow(u"R"_s, u"1"_s);
  openFileWindow(u"R"_s, u"2"_s);
  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"1"_s);
  EXPECT_EQ(nextSeq(u"R"_s), 3);
}

TEST_F(SubWindowWiringTest, WithoutTheListenerClosedWindowsKeepTheirNumbers) {
  vn::app::AppHelper::registerSubWindowDataListChangedListener();
  vn::app::AppHelper::unRegisterSubWindowDataListChangedListener();
  openFileWindow(u"R"_s, u"1"_s);
  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"1"_s);
  EXPECT_EQ(nextSeq(u"R"_s), 2);
}

TEST_F(SubWindowWiringTest, ExitClosesTheHiddenPreCreatedSessionWindow) {
  AppMainWindowManager::share().putModel(
      std::make_shared<AppWindowBaseModel>(false, u"remote"_s, u"preCreateWindow"_s, u"2"_s));
  AppMainWindowManager::share().putModel(
      std::make_shared<AppWindowBaseModel>(false, u"remote"_s, fileScope(u"R"_s), u"5"_s));
  host.openIds = {2, 5};
  vn::app::AppHelper::exitMainWindow();
  EXPECT_EQ(host.operationNames(2), QStringList{u"close"_s});
  EXPECT_TRUE(host.operationNames(5).isEmpty());  // sessions are the exit sequence's, not this step's
  EXPECT_EQ(AppMainWindowManager::share().entry(u"preCreateWindow"_s), nullptr);
  EXPECT_NE(AppMainWindowManager::share().entry(fileScope(u"R"_s)), nullptr);
}

TEST_F(SubWindowWiringTest, ExitWithoutAPreCreatedWindowClosesNothing) {
  // A pre-creation that never got its window id ("-1") has no engine to close.
  AppMainWindowManager::share().putModel(
      std::make_shared<AppWindowBaseModel>(false, u"remote"_s, u"preCreateWindow"_s, u"-1"_s));
  vn::app::AppHelper::exitMainWindow();
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_TRUE(host.created.isEmpty());
}
