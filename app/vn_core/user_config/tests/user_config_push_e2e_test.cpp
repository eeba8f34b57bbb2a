#include "entity.pb.h"
#include "user_config_e2e_fixture.h"
#include "vn_config_mgr.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Pushes a ClientConfigModified through the push channel's own dispatcher.
void pushConfigModified(const std::string& type, std::initializer_list<const char*> modules) {
  // The message is serialized and given to the dispatcher as raw bytes under its type name, so
  // decoding and routing are exercised as well as the manager's reaction.
  entity::ClientConfigModified message;
  message.set_type(type);
  for (const char* module : modules) message.add_modules(module);
  const QByteArray body = QByteArray::fromStdString(message.SerializeAsString());
  VNWebSocketMgr::share().dispatchHandle().dispatchMessage(7, u"config/ClientConfigModified"_s, 1, body);
}

std::shared_ptr<CommonModuleConfig> storedCommon(bool hideWallpaper) {
  auto config = std::make_shared<CommonModuleConfig>();
  config->hideDesktopWallpaper = hideWallpaper;
  return config;
}

}  // namespace

// Adds the push connection and a recording listener to the end-to-end fixture. GoogleTest creates
// a new fixture object for each test, so every test starts with an empty record of changes.
class UserConfigPushTest : public UserConfigE2eTest {
 protected:
  void SetUp() override {
    UserConfigE2eTest::SetUp();
    VNUserConfigMgr::share().attachUserConfigChange();
    VNUserConfigMgr::share().addListener(listener);
  }
  void TearDown() override {
    // The socket manager is shared and outlives the test, so its listener is cleared first, before
    // the base fixture is taken down.
    VNWebSocketMgr::share().setUserClientConfigListener(nullptr);
    UserConfigE2eTest::TearDown();
  }

  // Pushes and waits until the manager has handled the change.
  bool pushAndWait(const std::string& type, std::initializer_list<const char*> modules) {
    VNUserConfigMgr& manager = VNUserConfigMgr::share();
    // The count has to be read before the push. If the change were handled during the dispatch, a
    // later reading would already include it and the wait would never see an increase.
    const int before = manager.pushedChangesHandled();
    pushConfigModified(type, modules);
    // Waiting for the count instead of a visible effect also works for changes that should do
    // nothing, where there is no request or notification to wait for.
    return waitUntil([&] { return manager.pushedChangesHandled() > before; });
  }

  std::shared_ptr<RecordingUserConfigListener> listener =
      std::make_shared<RecordingUserConfigListener>();
};

TEST_F(UserConfigPushTest, APushedCommonChangeReloadsItAndTellsTheListeners) {
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(storedCommon(true))})));
  // Drops the write from the log so that the one GET found below can be tied to the push. The next
  // check shows that nothing was kept beforehand, so the value seen later comes from the reload.
  standin().clearLog();
  ASSERT_FALSE(VNUserConfigMgr::share().commonConfig().has_value());

  ASSERT_TRUE(pushAndWait("user", {"common"}));
  const auto gets = configCalls(u"GET"_s);
  ASSERT_EQ(gets.size(), 1);
  EXPECT_EQ(gets[0].value(u"query"_s).toString(), u"type=user&modules=common"_s);
  EXPECT_EQ(listener->changes, QStringList{u"common"_s});
  ASSERT_TRUE(VNUserConfigMgr::share().commonConfig().has_value());
  EXPECT_EQ(VNUserConfigMgr::share().commonConfig()->hideDesktopWallpaper, true);

  // A later change wins.
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(storedCommon(false))})));
  // The push names littlez first, yet the query asks for "common,littlez", so the order of the
  // pushed names is not carried over. Both modules are fetched in one request, and the listener
  // gains one more "common" entry, none for littlez.
  ASSERT_TRUE(pushAndWait("user", {"littlez", "common"}));
  EXPECT_EQ(configCalls(u"GET"_s).last().value(u"query"_s).toString(),
            u"type=user&modules=common,littlez"_s);
  EXPECT_EQ(VNUserConfigMgr::share().commonConfig()->hideDesktopWallpaper, false);
  EXPECT_EQ(listener->changes, (QStringList{u"common"_s, u"common"_s}));
}

TEST_F(UserConfigPushTest, AChangeOfTypeRemoteDoesNothing) {
  // A change of type remote still counts as handled, so the wait returns true although no request
  // is made.
  ASSERT_TRUE(pushAndWait("remote", {"common", "remote-template"}));
  EXPECT_TRUE(configCalls(u"GET"_s).isEmpty());
  EXPECT_TRUE(listener->changes.isEmpty());
  EXPECT_FALSE(VNUserConfigMgr::share().commonConfig().has_value());
}

TEST_F(UserConfigPushTest, ATemplateChangeAloneLoadsItAndLeavesTheCommonModuleAlone) {
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(storedCommon(true))})));
  // Loading first gives the manager a common module that the template change could wrongly clear
  // or replace. The load also notifies the listener, which is why its record is emptied next.
  ASSERT_TRUE(await(VNUserConfigMgr::share().loadCommonModuleConfig()).has_value());
  listener->changes.clear();
  standin().clearLog();
  // The back end answers the one module asked for.
  scriptOnce(u"GET"_s, 200,
             QJsonObject{{u"configurations"_s,
                          QJsonArray{QJsonObject{{u"module"_s, u"remote-template"_s},
                                                 {u"config_data"_s, QJsonObject{{u"fps"_s, u"FPS60"_s}}}}}}});

  ASSERT_TRUE(pushAndWait("user", {"remote-template"}));
  const auto gets = configCalls(u"GET"_s);
  ASSERT_EQ(gets.size(), 1);
  EXPECT_EQ(gets[0].value(u"query"_s).toString(), u"type=user&modules=remote-template"_s);
  EXPECT_TRUE(listener->changes.isEmpty());
  ASSERT_TRUE(VNUserConfigMgr::share().commonConfig().has_value());
  EXPECT_EQ(VNUserConfigMgr::share().commonConfig()->hideDesktopWallpaper, true);
}

TEST_F(UserConfigPushTest, AFailedReloadAfterAPushKeepsTheCommonModule) {
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(storedCommon(true))})));
  ASSERT_TRUE(await(VNUserConfigMgr::share().loadCommonModuleConfig()).has_value());
  listener->changes.clear();
  scriptOnce(u"GET"_s, 500, QJsonObject{});
  // The failed reload still counts as handled. Unlike a failed loadCommonModuleConfig, it keeps
  // the old module and tells nobody.
  ASSERT_TRUE(pushAndWait("user", {"common"}));
  EXPECT_TRUE(listener->changes.isEmpty());
  EXPECT_EQ(VNUserConfigMgr::share().commonConfig()->hideDesktopWallpaper, true);
}
