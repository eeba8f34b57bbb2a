#include "await_task.h"
#include "desktop_upload_event_handler.h"
#include "desktop_upload_log.h"
#include "upload_log_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DesktopSessionRecordsTest : public vn::test::UploadLogRecordsTest {
 protected:
  void SetUp() override {
    UploadLogRecordsTest::SetUp();
    session = std::make_shared<vn::test::FakeDesktopSession>(core);
    session->plugin = QJsonObject{
        {u"model"_s, 1},      {u"active"_s, 1},       {u"flow"_s, 2048},     {u"udpv4"_s, 1},
        {u"udpv6"_s, 0},      {u"qfl"_s, 2},          {u"udx"_s, 3},         {u"qflLocalNat"_s, 4},
        {u"qflPeerNat"_s, 5}, {u"codec"_s, 3},        {u"protocol"_s, 3},    {u"protocolType"_s, 2},
        {u"minDelay"_s, 10},  {u"maxDelay"_s, 90.7},  {u"minFps"_s, 20},     {u"maxFps"_s, 60},
        {u"fps"_s, 30},       {u"ccCpu"_s, 12},       {u"rcCpu"_s, u"34"_s}};
    session->properties.performanceMode = u"balance"_s;
    session->properties.clarityMode = u"hd"_s;
    session->properties.fps = 60;
    session->properties.desktopMode = u"game"_s;
    session->properties.renderMode = u"intellect"_s;
    session->properties.immersive = false;
    session->properties.displayWithControl = true;
    session->properties.display = QSize(1920, 1080);
    // Per second 1, 2, 3 KiB up in turn and 5 KiB down; after a reconnection the counters
    // start again from 1 KiB.
    core->connection = [this]() -> std::optional<QJsonObject> {
      const qint64 seconds = (clock->nowMs() - startMs) / 1000;
      if (reconnected) return QJsonObject{{u"isUdx"_s, 1}, {u"upload"_s, 1024}, {u"download"_s, 1024}};
      qint64 up = 0;
      for (qint64 s = 1; s <= seconds; ++s) up += (s % 3 + 1) * 1024;
      return QJsonObject{{u"isUdx"_s, 1}, {u"upload"_s, double(up)}, {u"download"_s, double(seconds * 5 * 1024)}};
    };
  }

  // Login, start result and reporter, as the connector, connect screen and view model do it.
  std::shared_ptr<DesktopUploadEventHandler> startSession(const QString& id = u"R1-desktop"_s) {
    auto handler = UploadLogEventManager::instance().createEventHandler(id);
    UploadExpressInfo express;
    express.systemInfo = {{u"platform"_s, u"Windows"_s}};
    express.version = u"10.0.1"_s;
    express.publicIp = u"203.0.113.5"_s;
    express.mac = u"00:aa"_s;
    express.httpsAddress = u"https://p2p.example:443"_s;
    vn::test::awaitTask(handler->onLoginResult(u"R1"_s, u"S1"_s, id, express, std::nullopt));
    vn::test::awaitTask(handler->onStartRemote(DesktopUploadEventHandler::featureNameOf(id), u"ok"_s));
    reporter = UploadLogEventManager::instance().createDesktopInstance(id, session);
    reporter->startCheck(DesktopUploadEventHandler::featureNameOf(id), 3);
    return handler;
  }

  std::shared_ptr<vn::test::FakeDesktopSession> session;
  std::shared_ptr<DesktopUploadLog> reporter;
  bool reconnected = false;
};

const QString kStartHead =
    u"|p2p_server:https://p2p.example:443|remote:R1|sid:S1|pdevice:windows|pversion:10.0.1"
    "|p2p_server_ip:203.0.113.5|type:desktop|mode:p2p|mac:00:aa|fail:-|state:2|userid:u-42"
    "|adevice:windows|aversion:1.2.3.4|channel:web"_s;

int occurrences(const QString& text, const QString& part) { return int(text.count(part)); }

}  // namespace

TEST_F(DesktopSessionRecordsTest, StartQualityAndCloseRecordsOfOneSession) {
  const auto handler = startSession();
  EXPECT_TRUE(session->diagnosis);
  clock->advance(1999);
  EXPECT_TRUE(settledCalls(100).isEmpty());

  clock->advance(1);
  QList<QJsonObject> calls = waitForCalls(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(calls[0].value(u"path"_s).toString(), u"/vncollection"_s);
  EXPECT_EQ(calls[0].value(u"headers"_s).toObject().value(u"content-type"_s).toString(), u"text/plain"_s);
  EXPECT_EQ(body(calls[0]), u"2025/01/02:03:04:07"_s + kStartHead + u"|event:32773|udx:1"_s);
  // The connection properties were asked of the session's plug-in over its connector.
  EXPECT_EQ(core->lastPluginId, 3);
  EXPECT_EQ(core->lastHandle, 77);

  // Five connected minutes give one quality record.
  advanceSeconds(297);
  EXPECT_EQ(settledCalls(100).size(), 1);
  advanceSeconds(1);
  calls = waitForCalls(2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(body(calls[1]),
            u"2025/01/02:03:09:05"_s + kStartHead +
                u"|udx:1|udpv4_state:1|udpv6_state:0|qfl_state:2|udx_state:3|qfl_local_nat:4"
                "|qfl_peer_nat_type:5|codec:h264|p2p_type:udpv4_p2p|delay_min:10|delay_max:90"
                "|fps_min:20|fps_max:60|fps:30|desktop_mode:game|frame_delay:16"
                "|resolution:1920X1080(Original)|cc_cpu:12|rc_cpu:0|flow_up:600|flow_down:1500"
                "|speed_up:2|speed_down:5|speed_up_top:[1,2,3]|speed_down_top:[0,0,5]|active:1"
                "|flow:120"_s);

  // A reconnection sets the counters back: that window reads 0, and the close sends the last
  // quality record, then the close record through the main window.
  reconnected = true;
  advanceSeconds(10);
  vn::test::awaitTask(handler->onCloseRemote());
  UploadLogEventManager::instance().removeEventHandler(u"R1-desktop"_s);
  calls = waitForCalls(4);
  ASSERT_EQ(calls.size(), 4);
  QString lastQuality;
  QString close;
  for (qsizetype i = 2; i < calls.size(); ++i) {
    (body(calls[i]).contains(u"|event:"_s) ? close : lastQuality) = body(calls[i]);
  }
  EXPECT_TRUE(lastQuality.startsWith(u"2025/01/02:03:09:15|"_s)) << lastQuality.toStdString();
  EXPECT_TRUE(lastQuality.contains(
      u"|flow_up:0|flow_down:0|speed_up:0|speed_down:0|speed_up_top:[0,0,0]|speed_down_top:[0,0,0]|"_s))
      << lastQuality.toStdString();
  EXPECT_TRUE(close.startsWith(u"2025/01/02:03:09:15"_s + kStartHead + u"|event:32774|udx:1|"_s))
      << close.toStdString();
  EXPECT_TRUE(close.endsWith(
      u"|performance_mode:balance|clarity_mode:hd|fps_mode:60|render_mode:intellect"
      "|immerse_mode:0|screen_mode:2|time:310000"_s))
      << close.toStdString();
  for (const QString& key : {u"performance_mode"_s, u"clarity_mode"_s, u"fps_mode"_s, u"desktop_mode"_s,
                             u"render_mode"_s, u"immerse_mode"_s, u"screen_mode"_s, u"time"_s, u"event"_s}) {
    EXPECT_EQ(occurrences(close, u'|' + key + u':'), 1) << key.toStdString();
  }
  EXPECT_EQ(UploadLogDataManager::instance().getInstance(u"R1-desktop"_s), nullptr);
  EXPECT_FALSE(reporter->isChecking());
  EXPECT_GT(core->handedCount(), 300);
  EXPECT_EQ(log.matching(u"catch:"_s), QStringList());
}

TEST_F(DesktopSessionRecordsTest, ASessionNeverConnectedSendsItsStartAndOneQualityRecordAtClose) {
  core->state = PluginState::connecting;
  const auto handler = startSession();
  advanceSeconds(2);
  ASSERT_EQ(waitForCalls(1).size(), 1);
  advanceSeconds(398);
  EXPECT_EQ(settledCalls(100).size(), 1);

  vn::test::awaitTask(handler->onCloseRemote());
  const QList<QJsonObject> calls = waitForCalls(3);
  ASSERT_EQ(calls.size(), 3);
  QString quality;
  for (const QJsonObject& call : calls.mid(1)) {
    if (!body(call).contains(u"|event:"_s)) quality = body(call);
  }
  // One window since the start: 400 s of counters (800 KiB up, 2000 KiB down) and one sample,
  // the close's own.
  EXPECT_TRUE(quality.endsWith(
      u"|flow_up:800|flow_down:2000|speed_up:2|speed_down:5|speed_up_top:[0,0,2]"
      "|speed_down_top:[0,0,5]|active:1|flow:2"_s))
      << quality.toStdString();
}

TEST_F(DesktopSessionRecordsTest, ACodecOutsideTheListAndMissingPropertiesGiveEmptyAndZeroFields) {
  session->plugin->insert(u"codec"_s, 7);
  session->plugin->insert(u"model"_s, 0);
  core->connection = [] { return std::optional<QJsonObject>(QJsonObject{{u"isUdx"_s, 0}}); };
  const auto handler = startSession();
  advanceSeconds(2);
  ASSERT_EQ(waitForCalls(1).size(), 1);
  EXPECT_TRUE(body(standin().calls()[0]).contains(u"|mode:forward_tcp|"_s));
  // No connection properties from here on: no rates and no samples.
  core->connection = nullptr;
  vn::test::awaitTask(handler->onCloseRemote());
  const QList<QJsonObject> calls = waitForCalls(3);
  ASSERT_EQ(calls.size(), 3);
  for (const QJsonObject& call : calls.mid(1)) {
    const QString text = body(call);
    EXPECT_TRUE(text.contains(u"|codec:|"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"|speed_up:0|speed_down:0|speed_up_top:[0,0,0]|"_s) ||
                text.contains(u"|speed_up_top:|speed_down_top:|"_s))
        << text.toStdString();
  }
}

TEST_F(DesktopSessionRecordsTest, ACmdSessionIsIgnoredAndACloseBeforeTheStartSendsNothing) {
  auto cmd = UploadLogEventManager::instance().createEventHandler(u"R2-cmd"_s);
  vn::test::awaitTask(cmd->onLoginResult(u"R2"_s, u"S2"_s, u"R2-cmd"_s, std::nullopt, std::nullopt));
  vn::test::awaitTask(cmd->onStartRemote(u"cmd"_s, u"ok"_s));
  vn::test::awaitTask(cmd->onCloseRemote());
  EXPECT_EQ(UploadLogDataManager::instance().getInstance(u"R2-cmd"_s), nullptr);
  EXPECT_EQ(cmd->uploadFields(), nullptr);

  auto early = UploadLogEventManager::instance().createEventHandler(u"R3-desktop"_s);
  vn::test::awaitTask(
      early->onLoginResult(u"R3"_s, u"S3"_s, u"R3-desktop"_s, std::nullopt, u"1003"_s));
  const auto storage = UploadLogDataManager::instance().getInstance(u"R3-desktop"_s);
  ASSERT_NE(storage, nullptr);
  // Without express information the host values are missing; a failure text sets state 0.
  EXPECT_EQ(storage->uploadFields->lineText(),
            u"|pdevice:null|pversion:null|p2p_server_ip:null|type:-|mode:-|mac:null|remote:R3|sid:S3"
            "|fail:1003|state:0|userid:u-42|adevice:windows|aversion:1.2.3.4|channel:web"_s);
  EXPECT_EQ(storage->channel, u"web"_s);
  vn::test::awaitTask(early->onCloseRemote());
  EXPECT_EQ(log.matching(u"[upload_log] [onCloseRemote] close remote first log catch:"_s).size(), 1);
  EXPECT_TRUE(settledCalls().isEmpty());
}

TEST_F(DesktopSessionRecordsTest, AFailedStartStillReadsStateTwoInTheStartRecord) {
  auto handler = UploadLogEventManager::instance().createEventHandler(u"R4-superdesktop"_s);
  vn::test::awaitTask(
      handler->onLoginResult(u"R4"_s, u"S4"_s, u"R4-superdesktop"_s, std::nullopt, u"timeout"_s));
  vn::test::awaitTask(handler->onStartRemote(u"superdesktop"_s, u"-1"_s));
  const auto storage = UploadLogDataManager::instance().getInstance(u"R4-superdesktop"_s);
  ASSERT_TRUE(storage && storage->desktopStartText);
  EXPECT_EQ(*storage->desktopStartText,
            u"2025/01/02:03:04:05|p2p_server:|remote:R4|sid:S4|pdevice:null|pversion:null"
            "|p2p_server_ip:null|type:superdesktop|mode:-|mac:null|fail:timeout|state:2|userid:u-42"
            "|adevice:windows|aversion:1.2.3.4|channel:web|event:32773"_s);
}

TEST_F(DesktopSessionRecordsTest, UploadFailuresAreLoggedAndNeverRaised) {
  const auto handler = startSession();
  standin().script({{u"path"_s, u"/vncollection"_s}, {u"status"_s, 500}, {u"times"_s, 5}});
  advanceSeconds(2);
  waitForCalls(1);
  settledCalls(200);
  EXPECT_EQ(log.matching(u"[desktop_upload_log] [fireHttpRequest] HTTP request failed, response description: "_s)
                .size(),
            1);
  // Nothing listens on the collection host: the failures of the quality and close records.
  UploadLogRequest::setCollectionHost(u"127.0.0.1:"_s + QString::number(closedPort()));
  EXPECT_NO_THROW(vn::test::awaitTask(handler->onCloseRemote()));
  settledCalls(500);
  EXPECT_EQ(log.matching(u"[desktop_upload_log] [fireHttpRequest] exception occurred during HTTP request: "_s)
                .size(),
            1);
  EXPECT_EQ(log.matching(u"[file_upload_log] [fireHttpRequest] upload log catch:"_s).size(), 1);
}
