// What the feature manager offers the rest of the engine: the session records' view of its
// connections, the session window's message table, and the split-screen channel.

#include "desktop_upload_event_handler.h"
#include "plugin_manager.h"
#include "plugin_mgr_fixture.h"
#include "remote_window_services.h"
#include "upload_log_property_helper.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class BridgeTest : public PluginMgrTest {};

TEST_F(BridgeTest, SessionRecordsAndTheWindowTableReadRealConnections) {
  ASSERT_EQ(connect(makeHost(u"B1"_s), PluginType::file), 0);
  const auto connector = VnPluginConnectorMgr::getConnector(PluginType::file, u"B1"_s);
  const qint64 entity = coreArgs(u"get_next_plugin_idx"_s).isEmpty()
                            ? -1
                            : harness().callsOf(0, u"get_next_plugin_idx"_s).last().value("ret"_L1).toInteger();

  const auto core = vn::upload_log::uploadLogCore();
  EXPECT_EQ(core->connectorHandle(PluginType::file, u"B1"_s), entity);
  EXPECT_EQ(connector->_pluginId(), entity);
  EXPECT_FALSE(core->connectorHandle(PluginType::file, u"other"_s).has_value());
  EXPECT_EQ(core->connectionState(PluginType::file, u"B1"_s), PluginState::connecting);

  RemoteWindowServices& window = RemoteWindowServices::instance();
  EXPECT_EQ(window.countOfPluginConnectors(), 1);
  EXPECT_EQ(window.state(PluginType::file, u"B1"_s), PluginState::connecting);
  window.disconnectWithHostCode(PluginType::file, u"B1"_s, false, 77);
  EXPECT_EQ(window.state(PluginType::file, u"B1"_s), PluginState::disconnect);
  EXPECT_TRUE(window.errorText(PluginType::file, u"B1"_s).contains(u"errCode: 77"_s));

  // Without a manager the records fall back to their defaults again.
  VNPluginMgr::_resetShareForTest();
  EXPECT_EQ(RemoteWindowServices::instance().countOfPluginConnectors(), 0);
}

TEST_F(BridgeTest, StoppingAConnectorClosesAndDropsItsFirstConnectionReport) {
  UploadLogEventManager::instance().createEventHandler(u"ev-desktop"_s);
  PluginConnectOptions options;
  options.firstLogEventId = u"ev-desktop"_s;
  ASSERT_EQ(connect(makeHost(u"B2"_s), PluginType::desktop, options), 0);
  EXPECT_EQ(VnPluginConnectorMgr::getConnector(PluginType::desktop, u"B2"_s)->firstLogEventId, u"ev-desktop"_s);
  ASSERT_NE(UploadLogEventManager::instance().getEventHandler(u"ev-desktop"_s), nullptr);
  VNPluginMgr::share().disconnect(PluginType::desktop, u"B2"_s);
  EXPECT_EQ(UploadLogEventManager::instance().getEventHandler(u"ev-desktop"_s), nullptr);
}

TEST_F(BridgeTest, OnlyTheFirstSplitScreenStartBindsAChannel) {
  auto host = makeHost(u"SP"_s);
  awaitTask(VNPluginMgr::share().startSpliScreen(host, 4242, PluginType::desktop));
  const auto split = VnPluginConnectorMgr::getConnector(PluginType::desktop, u"SP"_s);
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->state(), PluginState::success);
  EXPECT_EQ(split->pluginIndex, 4242);
  EXPECT_EQ(split->_pluginId(), 4242);
  ASSERT_NE(PluginManager::instance().getPlugin(4242), nullptr);
  EXPECT_EQ(PluginManager::instance().getPlugin(4242)->pluginEntityIdx(), 4242);
  EXPECT_TRUE(coreArgs(u"connect_plugin"_s).isEmpty());

  awaitTask(VNPluginMgr::share().startSpliScreen(makeHost(u"SP2"_s), 5151, PluginType::desktop));
  EXPECT_EQ(VnPluginConnectorMgr::getConnector(PluginType::desktop, u"SP2"_s), nullptr);
}

TEST_F(BridgeTest, CancelReachesOnlyAnExistingConnector) {
  VNPluginMgr::share().cancelRequest(PluginType::desktop, u"none"_s);
  EXPECT_EQ(services->cancels, 0);
  services->answerOnSuccess = ExpressInfo{};
  connect(makeHost(u"CX"_s), PluginType::desktop);
  VNPluginMgr::share().cancelRequest(PluginType::desktop, u"CX"_s);
  VNPluginMgr::share().cancelRequest(PluginType::desktop, QString());
  EXPECT_EQ(services->cancels, 1);
}

}  // namespace
