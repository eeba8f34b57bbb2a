// Connecting a feature end to end against the stand-in core: what the core receives, what the
// back end is told, and how login failures and bad input end.

#include <QtCore/QJsonDocument>

#include "plugin_mgr_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class ConnectTest : public PluginMgrTest {};

TEST_F(ConnectTest, DesktopConnectStartsThePluginWithTheAddressListAndNoSecretInAnyLog) {
  auto heard = std::make_shared<QStringList>();
  auto listener = std::make_shared<RecordingStateListener>(u"L"_s, heard);
  VNPluginMgr::share().addWeakListener(listener, PluginType::desktop, u"R1"_s);

  EXPECT_EQ(connect(makeHost(u"R1"_s), PluginType::desktop), 0);

  const QStringList order = coreFunctions().filter(
      QRegularExpression(u"^(create_connector|get_next_plugin_idx|connect_plugin)$"_s));
  EXPECT_EQ(order, (QStringList{u"create_connector"_s, u"get_next_plugin_idx"_s, u"connect_plugin"_s}));
  const QList<QJsonArray> next = coreArgs(u"get_next_plugin_idx"_s);
  ASSERT_EQ(next.size(), 1);
  EXPECT_EQ(next[0][1].toInt(), 1);
  EXPECT_EQ(next[0][2].toInt(), 5);
  const QList<QJsonArray> started = coreArgs(u"connect_plugin"_s);
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started[0][0], next[0][0]);
  EXPECT_EQ(started[0][2].toString(), u"a:443/desktop;u:8/desktop;UsingMultiChannel://;"_s);
  EXPECT_EQ(started[0][3].toString(), u"session-secret-77"_s);
  EXPECT_EQ(started[0][9].toInt(), 0);
  EXPECT_EQ(started[0][10].toString(), QString());
  EXPECT_EQ(started[0][11].toInt(), 0);
  EXPECT_EQ(started[0][12].toString(), QString());
  EXPECT_EQ(started[0][14].toString(), QString());

  EXPECT_EQ(consoleMatching(u"VNPluginMgr start plugin url = a:443/desktop;u:8/desktop;UsingMultiChannel://;"_s).size(), 1);
  for (const QString& secret : {u"session-secret-77"_s, u"aes-secret-88"_s}) {
    EXPECT_TRUE(console.filter(secret).isEmpty()) << secret.toStdString();
    EXPECT_TRUE(log.matching(secret).isEmpty()) << secret.toStdString();
  }
  ASSERT_GE(heard->size(), 2);
  EXPECT_EQ(heard->mid(0, 2), (QStringList{u"L:PluginState.hostLoging"_s, u"L:PluginState.connecting"_s}));

  const ExpressLoginInputs& login = services->expressCalls.at(0);
  EXPECT_EQ(login.action, u"desktop"_s);
  EXPECT_EQ(login.account, u"main-account"_s);
  EXPECT_EQ(login.userid, u"main-user"_s);
  EXPECT_EQ(login.macAddr, u"00:11:22:33:44:55"_s);
  EXPECT_EQ(login.localFastcode, u"900111222"_s);
  EXPECT_EQ(login.version, u"9.1.77"_s);
  EXPECT_FALSE(login.extendScreenString.has_value());
  EXPECT_EQ(services->starts, (QStringList{u"R1/PluginType.desktop"_s}));
}

TEST_F(ConnectTest, ProxyPreferencesReachTheCoreOnlyWhenSwitchedOn) {
  struct Case {
    QString open;
    qint64 type;
    qint64 port;
    QString address;
  };
  const QList<Case> cases = {{u"1"_s, 2, 0, u"proxy.example"_s}, {u"0"_s, 0, 0, QString()}};
  int remote = 0;
  for (const Case& c : cases) {
    services->prefs = {{u"proxy_open"_s, c.open}, {u"proxy_type"_s, u"2"_s}, {u"proxy_port"_s, u"x"_s},
                       {u"proxy_address"_s, u"proxy.example"_s}, {u"proxy_password"_s, u"proxy-pw"_s}};
    const qint64 mark = harness().mark();
    ASSERT_EQ(connect(makeHost(u"P"_s + QString::number(++remote)), PluginType::desktop), 0);
    const QList<QJsonArray> started = harness().argsOf(mark, u"connect_plugin"_s);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0][9].toInt(), c.type) << c.open.toStdString();
    EXPECT_EQ(started[0][10].toString(), c.address);
    EXPECT_EQ(started[0][11].toInt(), c.port);
  }
}

TEST_F(ConnectTest, EachFeatureSendsItsWireNameAndStartsItsCoreKind) {
  struct Case {
    PluginType type;
    QString wire;
    QString listEntry;  // empty: the feature takes another road
    int kind;
  };
  const QList<Case> cases = {
      {PluginType::desktopWatch, u"desktop"_s, u"a:443/desktop;"_s, 1},
      {PluginType::camera, u"camera"_s, u"a:443/newcamera;"_s, 7},
      {PluginType::file, u"file"_s, u"a:443/file;"_s, 3},
      {PluginType::ssh, u"ssh"_s, u"a:443/ssh;"_s, 4},
      {PluginType::cmd, u"cmd"_s, u"a:443/cmd2;"_s, 5},
      {PluginType::usbip, u"usbip"_s, u"a:443/usbip;"_s, 6},
      {PluginType::rdp, u"rdp"_s, u"a:443/rdp;"_s, 8},
      {PluginType::fastcodeProject, u"projection_view"_s, u"a:443/desktop;"_s, 1},
      {PluginType::portforward, u"forward"_s, u"a:443/forward;"_s, 15},
      {PluginType::audio, u"soundv2"_s, u"a:443/soundv2;"_s, 11},
      {PluginType::cameraAudio, u"microphonev2"_s, u"a:443/microphonev2;"_s, 11},
      {PluginType::chatAudio, u"sound_chat"_s, u"a:443/sound_chat;"_s, 12},
      {PluginType::auxchannel, u"auxiliary_channel"_s, u"a:443/auxiliarychannel;"_s, 16},
      {PluginType::foldShare, u"foldershare"_s, u"a:443/foldershare;"_s, 10},
      {PluginType::audioV1, u"soundv1"_s, u"a:443/soundv1;"_s, 14},
  };
  int remote = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.type).toStdString());
    // The session road reads the host's own answer; the host already holds one.
    auto host = makeHost(u"N"_s + QString::number(++remote));
    host->expressInfo = desktopAnswer();
    const qint64 mark = harness().mark();
    const size_t express = services->expressCalls.size();
    const size_t session = services->sessionCalls.size();
    ASSERT_EQ(connect(host, c.type), 0);
    const QString wire = services->expressCalls.size() > express ? services->expressCalls.back().action
                         : services->sessionCalls.size() > session ? services->sessionCalls.back().feature
                                                                   : QString();
    EXPECT_EQ(wire, c.wire);
    const QList<QJsonArray> next = harness().argsOf(mark, u"get_next_plugin_idx"_s);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0][1].toInt(), c.kind);
    const QList<QJsonArray> started = harness().argsOf(mark, u"connect_plugin"_s);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0][2].toString().startsWith(c.listEntry)) << started[0][2].toString().toStdString();
  }
  EXPECT_TRUE(services->expressCalls.front().isDesktopWatch);
  EXPECT_TRUE(services->expressCalls.at(7).isProjection);
}

TEST_F(ConnectTest, HelperModeUsesWindowZeroAndTheInstallationAccount) {
  services->helper = true;
  services->windowId = u"12"_s;
  services->installConfig = {{u"account"_s, u"helper-account"_s}, {u"macaddress"_s, u"aa:bb"_s}};
  services->helperValues = {{u"local_fastcode"_s, u"700700700"_s}, {u"owner_id"_s, u"owner-9"_s},
                            {u"local_client_id"_s, u"client-3"_s}};
  VNPluginMgr::_resetShareForTest();

  ASSERT_EQ(connect(makeHost(u"H1"_s), PluginType::usbip), 0);
  EXPECT_EQ(VNPluginMgr::share().windowsId(), 0);
  EXPECT_EQ(coreArgs(u"get_next_plugin_idx"_s).value(0).at(2).toInt(), 0);
  const ExpressLoginInputs& login = services->expressCalls.at(0);
  EXPECT_EQ(login.account, u"helper-account"_s);
  EXPECT_EQ(login.userid, u"owner-9"_s);
  EXPECT_EQ(login.macAddr, u"aa:bb"_s);
  EXPECT_EQ(login.clientId, u"client-3"_s);
  EXPECT_EQ(login.localFastcode, u"700700700"_s);
  EXPECT_FALSE(services->methods().contains(u"getMainInfo"_s));
}

TEST_F(ConnectTest, LoginFailureRetriesOnceOnTheOfferedLineThenFails) {
  services->expressResults = {expressFailure(-20050), expressFailure(40012)};
  std::vector<qint64> asked;
  PluginConnectOptions options;
  options.onExpressLoginFailedRetryLine = [&asked](ExpressError, qint64 line) -> QCoro::Task<std::optional<qint64>> {
    asked.push_back(line);
    co_return 1;
  };
  auto host = makeHost(u"F1"_s);

  EXPECT_EQ(connect(host, PluginType::desktop, options), -1);
  EXPECT_EQ(asked, (std::vector<qint64>{0}));
  ASSERT_EQ(services->expressCalls.size(), 2u);
  EXPECT_EQ(services->expressCalls[0].serverLine, 0);
  EXPECT_EQ(services->expressCalls[1].serverLine, 1);
  EXPECT_EQ(services->expressCalls[1].sid, services->expressCalls[0].sid);
  EXPECT_TRUE(log.contains(
      u"info:[plugin_connector] [start] remote not online on serverLine=0, retry with serverLine=1"_s));
  EXPECT_TRUE(log.contains(u"error:[remote-addr][network][http] get errcode is 40012"_s));
  const std::optional<PluginError> error = VNPluginMgr::share().error(PluginType::desktop, u"F1"_s);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->type(), PluginErrorType::expressLoginFail);
  EXPECT_EQ(error->errCode(), 40012);
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::desktop, u"F1"_s), PluginState::disconnect);
  EXPECT_TRUE(coreArgs(u"connect_plugin"_s).isEmpty());
  EXPECT_TRUE(services->starts.isEmpty());
}

TEST_F(ConnectTest, AddressFailureKindAndFastCodeWithoutCode) {
  services->expressResults = {expressFailure(-10000, ExpressErrorType::remoteAddrFail)};
  EXPECT_EQ(connect(makeHost(u"F2"_s), PluginType::file), -1);
  EXPECT_EQ(VNPluginMgr::share().error(PluginType::file, u"F2"_s)->type(), PluginErrorType::remoteAddrFail);

  auto heard = std::make_shared<QStringList>();
  auto listener = std::make_shared<RecordingStateListener>(u"L"_s, heard);
  VNPluginMgr::share().addWeakListener(listener, PluginType::desktop, u"F3"_s);
  PluginConnectOptions options;
  options.isFastCode = true;
  EXPECT_EQ(connect(makeHost(u"F3"_s), PluginType::desktop, options), 0);
  EXPECT_EQ(heard->mid(0, 3), (QStringList{u"L:PluginState.hostLoging"_s, u"L:PluginState.waitingInputVerifyCode"_s,
                                           u"L:PluginState.connecting"_s}));
  EXPECT_TRUE(log.contains(u"info:plugin state: wait input password"_s));
  EXPECT_EQ(services->expressCalls.size(), 2u);
}

TEST_F(ConnectTest, UnknownFeatureThrowsBeforeAnyConnectorExists) {
  try {
    connect(makeHost(u"U1"_s), PluginType::unknown);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unsupported plugin type: PluginType.unknown");
  }
  EXPECT_TRUE(VnPluginConnectorMgr::getAllPluginConnectorList().isEmpty());
  EXPECT_TRUE(services->expressCalls.empty());
  EXPECT_TRUE(coreArgs(u"create_connector"_s).isEmpty());
}

TEST_F(ConnectTest, ExtendedScreenInformationIsReadLenientlyAndSentRaw) {
  services->answers.insert(u"extendInfo"_s, u"{bad"_s);
  auto first = makeHost(u"E1"_s);
  EXPECT_EQ(connect(first, PluginType::extendScreen), 0);
  EXPECT_EQ(log.matching(u"warning:[vn_plugin_mgr] [connect] failed to decode extend screen plugin information "
                         "string, error: "_s).size(), 1);
  EXPECT_FALSE(first->pcName.has_value());
  EXPECT_EQ(services->expressCalls.back().extendScreenString, u"{bad"_s);
  EXPECT_EQ(services->expressCalls.back().action, u"extendscreen"_s);

  services->answers.insert(u"extendInfo"_s, uR"({"pc_name":"X"})"_s);
  auto second = makeHost(u"E2"_s);
  EXPECT_EQ(connect(second, PluginType::extendScreen), 0);
  EXPECT_EQ(second->pcName, u"X"_s);
}

TEST_F(ConnectTest, PersonalCreditParamsAreIgnoredWithAWarning) {
  PluginConnectOptions options;
  options.isCreditPwd = true;
  options.personalCreditParamsJson = u"{\"v\":2}"_s;
  EXPECT_EQ(connect(makeHost(u"C1"_s), PluginType::desktop, options), 0);
  EXPECT_TRUE(log.contains(u"warning:[vn_plugin_mgr] [connect] personal credit V2 params ignored: feature disabled"_s));
  EXPECT_FALSE(services->expressCalls.back().isCreditPwd);

  PluginConnectOptions credit;
  credit.isCreditPwd = true;
  EXPECT_EQ(connect(makeHost(u"C2"_s), PluginType::desktop, credit), 0);
  EXPECT_TRUE(services->expressCalls.back().isCreditPwd);
}

TEST_F(ConnectTest, HostWithoutAddressAnswersMinusOneAndStaysConnecting) {
  services->answerOnSuccess = ExpressInfo{};
  EXPECT_EQ(connect(makeHost(u"N0"_s), PluginType::desktop), -1);
  EXPECT_TRUE(coreArgs(u"get_next_plugin_idx"_s).isEmpty());
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::desktop, u"N0"_s), PluginState::connecting);
  EXPECT_EQ(consoleMatching(u"VNPluginMgr connect failed"_s).size(), 1);
}

TEST_F(ConnectTest, SecondConnectReplacesTheConnectorWithoutStoppingTheFirst) {
  auto host = makeHost(u"D2"_s);
  ASSERT_EQ(connect(host, PluginType::desktop), 0);
  const auto first = VnPluginConnectorMgr::getConnector(PluginType::desktop, u"D2"_s);
  ASSERT_EQ(connect(host, PluginType::desktop), 0);
  EXPECT_NE(VnPluginConnectorMgr::getConnector(PluginType::desktop, u"D2"_s), first);
  EXPECT_TRUE(coreArgs(u"disconnect_plugin"_s).isEmpty());
  EXPECT_EQ(coreArgs(u"connect_plugin"_s).size(), 2);
  // A started connector is only restarted, never started a second time.
  EXPECT_FALSE(awaitTask(first->_connectPlugin(true)));
  EXPECT_EQ(coreArgs(u"get_next_plugin_idx"_s).size(), 2);
}

TEST_F(ConnectTest, CoreScenariosReachTheConnectorsEvents) {
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"scenario"_s}, {u"fn"_s, u"connect_plugin"_s},
                                            {u"kind"_s, 4}, {u"name"_s, u"fail 2 5"_s}}));
  ASSERT_EQ(connect(makeHost(u"SC"_s), PluginType::ssh), 0);
  const QRegularExpression failed(u"recv onEvent\\(\\d+, \\d+\\) state = 4, error = 5$"_s);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return console.filter(failed).size() == 2; }));
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"clear-scenarios"_s}}));

  // Without a rule the plug-in is connected.
  ASSERT_EQ(connect(makeHost(u"SD"_s), PluginType::cmd), 0);
  EXPECT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::cmd, u"SD"_s) == PluginState::success; }));
}

}  // namespace
