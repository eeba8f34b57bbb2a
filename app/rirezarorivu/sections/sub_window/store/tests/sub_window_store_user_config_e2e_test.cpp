// The store's user-configuration query in the main engine, down to the back end's request.
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "sub_window_store.h"
#include "user_config_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(UserConfigE2eTest, AnEmptyModuleListAsksTheBackEndForTheCommonModule) {
  AppWindowManager::share().resetForTest();
  AppMainWindowsListenerManager::share().clear();
  AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
  await(SubWindowStore::share().getUserConfig({}));
  await(SubWindowStore::share().getUserConfig({ModuleName::remoteTemplate, ModuleName::littlez}));
  const auto gets = configCalls(u"GET"_s);
  ASSERT_EQ(gets.size(), 2);
  EXPECT_EQ(gets[0].value(u"query"_s).toString(), u"type=user&modules=common"_s);
  EXPECT_EQ(gets[1].value(u"query"_s).toString(), u"type=user&modules=remote-template,littlez"_s);
  AppMainWindowsListenerManager::share().clear();
  AppWindowManager::share().resetForTest();
}
