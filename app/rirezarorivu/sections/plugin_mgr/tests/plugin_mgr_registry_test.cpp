// The registry, listeners, named events and the disconnect family of the feature manager, and
// the session and power roads of a connect.

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_mgr_fixture.h"
#include "port_forward_rule.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class RegistryTest : public PluginMgrTest {};

// A desktop connector whose sessions the sub-features reuse.
class SessionDesktopConnector final : public VNPluginDesktopConnector {
 public:
  using VNPluginDesktopConnector::VNPluginDesktopConnector;
  QString getReconnectSession() override { return u"reconnect-session"_s; }
  QString getAuxiliaryChannelSession() override { return u"aux-session"_s; }
};

TEST_F(RegistryTest, ListenersHearOnceNewestFirstAndDeadOnesAreDropped) {
  auto heard = std::make_shared<QStringList>();
  auto older = std::make_shared<RecordingStateListener>(u"older"_s, heard);
  auto newer = std::make_shared<RecordingStateListener>(u"newer"_s, heard);
  auto gone = std::make_shared<RecordingStateListener>(u"gone"_s, heard);
  VNPluginMgr& manager = VNPluginMgr::share();
  manager.addWeakListener(older, PluginType::file, u"L1"_s);
  manager.addWeakListener(older, PluginType::file, u"L1"_s);
  manager.addWeakListener(gone, PluginType::file, u"L1"_s);
  manager.addWeakListener(newer, PluginType::file, u"L1"_s);
  manager.addWeakListener(newer, PluginType::file, u"other"_s);
  gone.reset();

  services->answerOnSuccess = ExpressInfo{};  // stops after the login: two states
  connect(makeHost(u"L1"_s), PluginType::file);
  EXPECT_EQ(*heard, (QStringList{u"newer:PluginState.hostLoging"_s, u"older:PluginState.hostLoging"_s,
                                 u"newer:PluginState.connecting"_s, u"older:PluginState.connecting"_s}));
  EXPECT_EQ(console.filter(u"VNPluginMgr notify listener("_s).size(), 4);

  manager.removeWeakListener(older, PluginType::file, u"L1"_s);
  heard->clear();
  VnPluginConnectorMgr::getConnector(PluginType::file, u"L1"_s)->setState(PluginState::success);
  EXPECT_EQ(*heard, (QStringList{u"newer:PluginState.success"_s}));
}

TEST_F(RegistryTest, StatesAndVirtualStates) {
  VNPluginMgr& manager = VNPluginMgr::share();
  EXPECT_EQ(manager.state(PluginType::file, u"none"_s), PluginState::init);
  EXPECT_EQ(manager.state(std::nullopt, u"none"_s), PluginState::init);
  EXPECT_FALSE(manager.error(PluginType::file, u"none"_s).has_value());

  manager.setVirtualState(PluginType::file, u"123"_s, PluginState::waitingInputVisitPassword);
  EXPECT_EQ(console.filter(u"VNPluginMgr setVirtualState key: 123_3, state: "_s).size(), 1);
  EXPECT_EQ(manager.state(PluginType::file, u"123"_s), PluginState::waitingInputVisitPassword);
  EXPECT_EQ(manager.state(PluginType::desktop, u"123"_s), PluginState::init);

  services->answerOnSuccess = ExpressInfo{};
  connect(makeHost(u"123"_s), PluginType::file);
  EXPECT_EQ(console.filter(u"VNPluginMgr removeVirtualState key: 123_3"_s).size(), 1);
  VnPluginConnectorMgr::removeAllConnector();
  EXPECT_EQ(manager.state(PluginType::file, u"123"_s), PluginState::init);
}

TEST_F(RegistryTest, EmitAnswersTheDefaultWithoutCallbackForNullAndForAFailure) {
  VNPluginMgr& manager = VNPluginMgr::share();
  EXPECT_EQ(awaitTask(manager.emit<int>(7, u"ev"_s, PluginType::desktop, u"E"_s)), 7);

  manager.onEventCallback(u"ev"_s, [](QVariant data) -> QCoro::Task<QVariant> { co_return data.toInt() * 2; },
                          PluginType::desktop, u"E"_s);
  EXPECT_EQ(awaitTask(manager.emit<int>(7, u"ev"_s, PluginType::desktop, u"E"_s, 21)), 42);

  manager.onEventCallback(u"ev"_s, [](QVariant) -> QCoro::Task<QVariant> { co_return QVariant(); },
                          PluginType::desktop, u"E"_s);
  EXPECT_EQ(awaitTask(manager.emit<int>(7, u"ev"_s, PluginType::desktop, u"E"_s)), 7);

  manager.onEventCallback(u"ev"_s, [](QVariant) -> QCoro::Task<QVariant> {
    throw std::runtime_error("view model gone");
    co_return QVariant();
  }, PluginType::desktop, u"E"_s);
  EXPECT_EQ(awaitTask(manager.emit<QString>(u"dflt"_s, u"ev"_s, PluginType::desktop, u"E"_s)), u"dflt"_s);
  EXPECT_TRUE(log.contains(u"error:[vn_plugin_mgr] [emit] failed to call plugin event callback, pluginType: "
                           "PluginType.desktop, remoteId: E, eventId: ev, error: view model gone"_s));

  manager.offEventCallback(u"ev"_s, PluginType::desktop, u"E"_s);
  EXPECT_EQ(awaitTask(manager.emit<int>(5, u"ev"_s, PluginType::desktop, u"E"_s)), 5);
}

TEST_F(RegistryTest, DisconnectAllStopsEveryConnectorMarksTabsAndEmptiesTheRegistry) {
  ASSERT_EQ(connect(makeHost(u"A"_s), PluginType::desktop), 0);
  ASSERT_EQ(connect(makeHost(u"B"_s), PluginType::file), 0);
  VNPluginMgr::share().disconnectAll(-20006);

  EXPECT_EQ(coreArgs(u"disconnect_plugin"_s).size(), 2);
  EXPECT_EQ(services->tabsClosing, 2);
  EXPECT_TRUE(VnPluginConnectorMgr::getAllPluginConnectorList().isEmpty());
  EXPECT_EQ(coreArgs(u"destroy_connector"_s).size(), 1);
  EXPECT_TRUE(coreArgs(u"vn_core_link_uninit"_s).isEmpty());
  EXPECT_EQ(services->finishes, (QStringList{u"A/PluginType.desktop"_s, u"B/PluginType.desktop"_s}));
}

TEST_F(RegistryTest, KeptConnectorCarriesTheDisconnectCodeAndTheLastTabUninits) {
  ASSERT_EQ(connect(makeHost(u"K"_s), PluginType::cmd), 0);
  auto heard = std::make_shared<QStringList>();
  auto listener = std::make_shared<RecordingStateListener>(u"L"_s, heard);
  VNPluginMgr::share().addWeakListener(listener, PluginType::cmd, u"K"_s);
  PluginDisconnectOptions options;
  options.removePlugin = false;
  options.errorMsgType = 1234;
  VNPluginMgr::share().disconnect(PluginType::cmd, u"K"_s, options);

  EXPECT_EQ(*heard, (QStringList{u"L:PluginState.disconnect"_s}));
  const std::optional<PluginError> error = VNPluginMgr::share().error(PluginType::cmd, u"K"_s);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->type(), PluginErrorType::pluginDisConnectFail);
  EXPECT_EQ(error->errCode(), 1234);
  EXPECT_TRUE(coreArgs(u"destroy_connector"_s).isEmpty());

  services->noTabLeft = true;
  VNPluginMgr::share().disconnectWithHostCode(PluginType::cmd, u"K"_s);
  EXPECT_EQ(coreArgs(u"destroy_connector"_s).size(), 1);
  EXPECT_EQ(coreArgs(u"vn_core_link_uninit"_s).size(), 1);
  EXPECT_EQ(console.filter(u"VNPluginMgr clear _wrapper and uninit"_s).size(), 1);
}

TEST_F(RegistryTest, DisconnectWithPluginTypeWithoutConnectorsDoesNothing) {
  services->noTabLeft = true;
  VNPluginMgr::share().disconnectWithPluginType(std::nullopt, PluginType::ssh, true);
  EXPECT_EQ(services->tabsClosing, 0);
  EXPECT_TRUE(coreArgs(u"vn_core_link_uninit"_s).isEmpty());
}

TEST_F(RegistryTest, PortForwardOpensSavedRulesBeforeAnsweringAndRemovesThemOnDisconnect) {
  const QCborArray rules{
      QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"10.0.0.2"_s}, {u"remotePort"_s, u"80"_s}, {u"enabled"_s, true}},
      QCborMap{{u"localPort"_s, u""_s}, {u"host"_s, u"10.0.0.3"_s}, {u"remotePort"_s, u"22"_s}, {u"enabled"_s, true}},
      QCborMap{{u"localPort"_s, u"9"_s}, {u"host"_s, u"h"_s}, {u"remotePort"_s, u"9"_s}, {u"enabled"_s, false}},
      u"not a rule"_s};
  services->answers.insert(u"getPortForwardInfo"_s, rules);
  ASSERT_EQ(connect(makeHost(u"PF"_s), PluginType::portforward), 0);

  const QList<QJsonArray> channels = coreArgs(u"control_portforward_newchannel"_s);
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(services->methods().filter(u"PortForwardInfo"_s),
            (QStringList{u"getPortForwardInfo"_s, u"setPortForwardInfo"_s}));
  const QCborMap written = services->messages.last().second;
  EXPECT_EQ(written.value(u"remoteid"_s).toString(), u"PF"_s);
  const QList<PortForwardRule> saved = PortForwardRule::parsePortForwardList(written.value(u"rules"_s));
  ASSERT_EQ(saved.size(), 3);
  EXPECT_GT(saved[0].localPort.toUInt(), 0u);  // where the channel listens
  EXPECT_EQ(saved[0].errNo, 0);
  EXPECT_EQ(saved[2].localPort, u"9"_s);

  VNPluginMgr::share().disconnect(PluginType::portforward, u"PF"_s);
  awaitTask([]() -> QCoro::Task<> { co_return; }());
  EXPECT_EQ(services->methods().last(), u"removePortForwardInfo"_s);
  EXPECT_EQ(services->messages.last().second.value(u"remoteid"_s).toString(), u"PF"_s);
}

TEST_F(RegistryTest, SessionRoadReusesTheDesktopSessions) {
  auto host = makeHost(u"S"_s);
  host->expressInfo = desktopAnswer();
  VNPluginMgr::share().ensureNativeInited();
  auto desktop = std::make_shared<SessionDesktopConnector>(host, PluginType::desktop, VNPluginMgr::share()._wrapper());
  VnPluginConnectorMgr::addConnector(desktop, PluginType::desktop, u"S"_s);

  ASSERT_EQ(connect(host, PluginType::audio), 0);
  ASSERT_EQ(connect(host, PluginType::auxchannel), 0);
  PluginConnectOptions cameraVoice;
  cameraVoice.isCameraVoice = true;
  ASSERT_EQ(connect(host, PluginType::cameraAudio, cameraVoice), 0);
  ASSERT_EQ(services->sessionCalls.size(), 3u);
  EXPECT_EQ(services->sessionCalls[0].action, u"refresh_p2p_server"_s);
  EXPECT_EQ(services->sessionCalls[0].session, u"reconnect-session"_s);
  EXPECT_EQ(services->sessionCalls[1].action, u"auxiliary_channel"_s);
  EXPECT_EQ(services->sessionCalls[1].session, u"aux-session"_s);
  EXPECT_EQ(services->sessionCalls[2].session, u"refresh-session-1"_s);
  EXPECT_EQ(services->sessionCalls[0].account, u"main-account"_s);
  EXPECT_TRUE(services->expressCalls.empty());
  // The session road leaves the state alone until the core reports.
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::audio, u"S"_s), PluginState::undefined);

  services->sessionResults = {expressFailure(-40000)};
  EXPECT_EQ(connect(host, PluginType::chatAudio), -1);
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::chatAudio, u"S"_s), PluginState::disconnect);
  EXPECT_EQ(console.filter(u"VNPluginMgr try connect but express login failed issession = true"_s).size(), 1);
}

TEST_F(RegistryTest, SessionRoadWithoutDesktopIgnoresAFailedLogin) {
  auto host = makeHost(u"S2"_s);
  host->expressInfo = desktopAnswer();
  services->sessionResults = {expressFailure(-40000)};
  EXPECT_EQ(connect(host, PluginType::audio), 0);
  EXPECT_EQ(services->sessionCalls.at(0).session, QString());
  EXPECT_EQ(coreArgs(u"connect_plugin"_s).size(), 1);
}

TEST_F(RegistryTest, PowerRoadSucceedsTwoSecondsLaterWithoutTheCore) {
  auto heard = std::make_shared<QStringList>();
  auto listener = std::make_shared<RecordingStateListener>(u"L"_s, heard);
  VNPluginMgr::share().addWeakListener(listener, PluginType::restart, u"W"_s);
  ASSERT_EQ(connect(makeHost(u"W"_s), PluginType::restart), 0);
  EXPECT_EQ(services->powerCalls.at(0).action, u"restart"_s);
  EXPECT_EQ(services->powerCalls.at(0).account, u"main-account"_s);
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::restart, u"W"_s), PluginState::connecting);
  clock->advance(1999);
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::restart, u"W"_s), PluginState::connecting);
  clock->advance(1);
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::restart, u"W"_s), PluginState::success);
  EXPECT_EQ(*heard, (QStringList{u"L:PluginState.hostLoging"_s, u"L:PluginState.connecting"_s,
                                 u"L:PluginState.success"_s}));
  EXPECT_TRUE(coreArgs(u"get_next_plugin_idx"_s).isEmpty());
  EXPECT_TRUE(coreArgs(u"connect_plugin"_s).isEmpty());

  services->powerResults = {expressFailure(-1, ExpressErrorType::cgiLoginFail)};
  EXPECT_EQ(connect(makeHost(u"W2"_s), PluginType::shutdown), -1);
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::shutdown, u"W2"_s), PluginState::disconnect);
  EXPECT_EQ(console.filter(u"VNPluginMgr try connect but cgi login failed"_s).size(), 1);
}

TEST_F(RegistryTest, PowerActionDisconnectedWithinTheDelayNeverReadsAsSuccess) {
  auto heard = std::make_shared<QStringList>();
  auto listener = std::make_shared<RecordingStateListener>(u"L"_s, heard);
  VNPluginMgr::share().addWeakListener(listener, PluginType::shutdown, u"X"_s);
  ASSERT_EQ(connect(makeHost(u"X"_s), PluginType::shutdown), 0);
  const auto closed = VnPluginConnectorMgr::getConnector(PluginType::shutdown, u"X"_s);
  VNPluginMgr::share().disconnect(PluginType::shutdown, u"X"_s);
  clock->advance(2500);
  EXPECT_NE(closed->state(), PluginState::success);
  EXPECT_FALSE(heard->contains(u"L:PluginState.success"_s));

  // Still registered, but the connection ended meanwhile: it stays ended.
  ASSERT_EQ(connect(makeHost(u"Y"_s), PluginType::restart), 0);
  const auto ended = VnPluginConnectorMgr::getConnector(PluginType::restart, u"Y"_s);
  ended->_pluginPluginStateModify(PluginState::disconnect, std::nullopt);
  clock->advance(2500);
  EXPECT_EQ(ended->state(), PluginState::disconnect);

  // Replaced by a newer connect of the pair: only the newer one finishes.
  ASSERT_EQ(connect(makeHost(u"Z"_s), PluginType::restart), 0);
  const auto replaced = VnPluginConnectorMgr::getConnector(PluginType::restart, u"Z"_s);
  clock->advance(1000);
  ASSERT_EQ(connect(makeHost(u"Z"_s), PluginType::restart), 0);
  const auto current = VnPluginConnectorMgr::getConnector(PluginType::restart, u"Z"_s);
  clock->advance(1500);
  EXPECT_EQ(replaced->state(), PluginState::connecting);
  EXPECT_EQ(current->state(), PluginState::connecting);
  clock->advance(500);
  EXPECT_EQ(current->state(), PluginState::success);
}

}  // namespace
