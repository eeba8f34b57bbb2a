// The local tool server's device routes on the demo stack as a local tool meets them: the app is
// signed in with the demo account, the MCP page switches the tool server on, and curl calls the
// running app with the demo account's API token; the back-end stand-in answers the host manager.

#include "demo_tool_server_fixture.h"

#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

using DemoToolServerE2eTest = vn::test::DemoToolServerTest;

}  // namespace

TEST_F(DemoToolServerE2eTest, ALocalToolListsSearchesReadsAndChangesTheAccountsHosts) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The restart below is answered only once its poll window has passed: a window of 20 s instead
  // of the minute and a half still holds forty turns of the half-second poll, twice the host
  // checks asked for.
  environment.insert(u"VN_TEST_TASK_POLL_WINDOW_MS"_s, u"20000"_s);
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();

  // Without the token nothing is answered.
  QProcess bare;
  bare.start(u"curl"_s, {u"-s"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{http_code}"_s,
                         u"http://127.0.0.1:"_s + QString::number(port) + u"/api/v1/device/list"_s});
  ASSERT_TRUE(bare.waitForFinished(30000));
  EXPECT_EQ(bare.readAllStandardOutput().trimmed(), "401");

  const Reply listed = curl(u"GET"_s, u"/api/v1/device/list"_s);
  expectAnswer(listed, 200, 0, u"list host success"_s);
  const QJsonArray hosts = listed.body.value(u"data"_s).toObject().value(u"remotes"_s).toArray();
  ASSERT_FALSE(hosts.isEmpty()) << QJsonDocument(listed.body).toJson().toStdString();
  const QString firstId = hosts.first().toObject().value(u"remote_id"_s).toVariant().toString();

  const qsizetype before = remotesCalls().size();
  expectAnswer(curl(u"GET"_s, u"/api/v1/device/search?keyword=a&limit=0"_s), 200, 0, u"search host success"_s);
  const QList<QJsonObject> searches = remotesCalls().mid(before);
  ASSERT_EQ(searches.size(), 1);
  EXPECT_EQ(QUrlQuery(searches.first().value(u"query"_s).toString()).queryItemValue(u"limit"_s), u"1"_s);

  expectAnswer(curl(u"GET"_s, u"/api/v1/device/info?remote_id=424242424"_s), 200, 102, u"host not found"_s);
  const Reply info = curl(u"GET"_s, u"/api/v1/device/info?remote_id="_s + firstId);
  expectAnswer(info, 200, 0, u"info host success"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/update"_s, {{u"remote_id"_s, firstId}, {u"name"_s, u"   "_s}}), 200,
               101, u"Invalid params: name required or desc required"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/add"_s, {{u"desc"_s, u"no name"_s}}), 200, 101,
               u"Invalid params: name required"_s);

  const Reply added = curl(u"POST"_s, u"/api/v1/device/add"_s, {{u"name"_s, u"Tool PC"_s}, {u"desc"_s, u"by curl"_s}});
  expectAnswer(added, 200, 0, u"add host success"_s);
  const QString newId = added.body.value(u"data"_s).toObject().value(u"remote_id"_s).toVariant().toString();
  ASSERT_FALSE(newId.isEmpty());
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/update"_s, {{u"remote_id"_s, newId}, {u"name"_s, u"Tool PC 2"_s}}),
               200, 0, u"update host success"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/remove"_s, {{u"remote_id"_s, newId}}), 200, 0,
               u"remove host success"_s);

  backendCtl({{u"cmd"_s, u"script"_s},
              {u"rule"_s, QJsonObject{{u"method"_s, u"POST"_s},
                                      {u"path"_s, u"/remotes"_s},
                                      {u"status"_s, 403},
                                      {u"body"_s, QJsonObject{{u"error"_s, u"refused"_s}}},
                                      {u"times"_s, 1}}}});
  const Reply refused = curl(u"POST"_s, u"/api/v1/device/add"_s, {{u"name"_s, u"Refused PC"_s}});
  expectAnswer(refused, 200, 106, u"add host failed"_s);
  EXPECT_EQ(refused.body.value(u"data"_s).toObject(), (QJsonObject{{u"error"_s, u"add host failed"_s}}));

  // Power and wake-up check the host first: this PC, a host that is online, one without wake-up
  // hardware; the study PC is woken through the socket bound to it.
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/shutdown"_s, {{u"remote_id"_s, u"100000001"_s}}), 200, 109,
               u"can not control myself"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, u"100000003"_s}}), 200, 104,
               u"host is online"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, u"100000004"_s}}), 200, 107,
               u"hardware not binded"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, u"100000018"_s}}), 200, 0,
               u"wakeup host success"_s);
  // A wake-up box other than a socket: the back end wakes the host.
  const qsizetype wakesBefore = callsTo(u"/wakeup/remote-wakeup"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, u"100000006"_s}}), 200, 0,
               u"wakeup host success"_s);
  EXPECT_EQ(callsTo(u"/wakeup/remote-wakeup"_s) - wakesBefore, 1);

  // A restart through the user's connect path: the power feature's session window opens, but it
  // asks for the host's visit password (none is remembered), so the host stays online and the
  // task ends with the last state after the poll window, the host polled meanwhile.
  const qsizetype detailsBefore = detailCalls(u"100000003"_s);
  const Reply restart = curl(u"POST"_s, u"/api/v1/device/restart"_s, {{u"remote_id"_s, u"100000003"_s}});
  expectAnswer(restart, 200, 111, u"restart host failed"_s);
  EXPECT_EQ(restart.body.value(u"data"_s).toObject(), (QJsonObject{{u"state"_s, u"init"_s}}));
  EXPECT_GT(detailCalls(u"100000003"_s) - detailsBefore, 20);

  // Every route was checked against the back end's token verification, each once: the calls that
  // followed on the same route within moments used the kept acceptance.
  QStringList verified;
  for (const QJsonObject& call : backendCalls()) {
    if (call.value(u"route"_s).toString() != u"keyguard/tokenverify"_s) continue;
    verified << call.value(u"method"_s).toString() + u" "_s + call.value(u"path"_s).toString();
  }
  const QStringList routes{u"GET /api/v1/device/list"_s, u"GET /api/v1/device/search"_s,
                           u"GET /api/v1/device/info"_s, u"POST /api/v1/device/add"_s,
                           u"POST /api/v1/device/shutdown"_s, u"POST /api/v1/device/wakeup"_s,
                           u"POST /api/v1/device/restart"_s};
  for (const QString& route : routes) EXPECT_EQ(verified.count(route), 1) << route.toStdString();
}

// The session routes in the running app: registered, behind the token check, and answering from
// the app's own window list and host cache before any session window is open.
TEST_F(DemoToolServerE2eTest, ALocalToolReachesTheSessionRoutesOfTheRunningApp) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();

  QProcess bare;
  bare.start(u"curl"_s, {u"-s"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{http_code}"_s,
                         u"http://127.0.0.1:"_s + QString::number(port) + u"/api/v1/control/sessions"_s});
  ASSERT_TRUE(bare.waitForFinished(30000));
  EXPECT_EQ(bare.readAllStandardOutput().trimmed(), "401");

  const Reply sessions = curl(u"GET"_s, u"/api/v1/control/sessions"_s);
  expectAnswer(sessions, 200, 0, u"query sessions success"_s);
  EXPECT_EQ(sessions.body.value(u"data"_s).toObject(), (QJsonObject{{u"total"_s, 0}, {u"sessions"_s, QJsonArray()}}));

  expectAnswer(curl(u"POST"_s, u"/api/v1/control/desktop/open"_s, {}), 200, 101, u"Invalid params: remote_id required"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/desktop/open"_s, {{u"remote_id"_s, u"999999999"_s}}), 200, 102,
               u"host not found"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/connect"_s, {{u"type"_s, u"nope"_s}, {u"remote_id"_s, u"100000003"_s}}),
               200, 112, u"plugin not found"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/desktop/click_mouse"_s, {{u"session_id"_s, u"abc"_s}}), 200, 110,
               u"Invalid session_id"_s);
  expectAnswer(curl(u"POST"_s, u"/api/v1/control/portforward"_s,
                    {{u"session_id"_s, u"r=100000003;p=forward;t=portforward;h=remoteId;"_s},
                     {u"channels"_s, QJsonArray{QJsonObject{{u"channel_id"_s, u"c1"_s},
                                                            {u"address"_s, u"nas.lan"_s},
                                                            {u"port"_s, 22}}}}}),
               200, 101, u"Invalid params: address invalid, must be a valid IP address"_s);
  // An online host of the account whose file feature is not open.
  expectAnswer(curl(u"GET"_s, u"/api/v1/control/file/list?session_id=r%3D100000003%3Bp%3Dfile%3Bt%3Dfile%3Bh%3DremoteId%3B"_s),
               200, 112, u"file plugin is not connected"_s);
}

// Connect through the user's own path: the file feature's session window opens on the demo host,
// the sessions route lists it, pluginstate reads its state in that window, and disconnect closes it.
TEST_F(DemoToolServerE2eTest, ConnectListsTheOpenedSessionAndDisconnectClosesIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The connect that misses the password prompt ends only with its poll window: 10 s of it
  // instead of the minute and a half. Either end below stays possible.
  environment.insert(u"VN_TEST_TASK_POLL_WINDOW_MS"_s, u"10000"_s);
  port = startToolServer();
  ASSERT_GE(port, 8908) << consoleTail().toStdString();

  QProcess connecting;
  connecting.start(u"curl"_s, {u"-s"_s, u"-X"_s, u"POST"_s, u"-H"_s, u"X-Ca-Api-Token: vn-demo-mcp-token"_s, u"-H"_s,
                               u"Content-Type: application/json"_s, u"--max-time"_s, u"150"_s, u"--data"_s,
                               uR"({"type":"file","remote_id":"100000003"})"_s,
                               u"http://127.0.0.1:"_s + QString::number(port) + u"/api/v1/control/connect"_s});
  QJsonArray items;
  const bool listed = vn::test::waitUntil(
      [&] {
        items = curl(u"GET"_s, u"/api/v1/control/sessions"_s).body.value(u"data"_s).toObject().value(u"sessions"_s).toArray();
        return !items.isEmpty();
      },
      60000);
  ASSERT_TRUE(listed) << consoleTail().toStdString();
  const QJsonObject item = items.first().toObject();
  EXPECT_EQ(item.value(u"type"_s).toString(), u"file"_s);
  EXPECT_EQ(item.value(u"remote_id"_s).toString(), u"100000003"_s);
  const QString session = item.value(u"session_id"_s).toString();
  EXPECT_EQ(session, u"r=100000003;p=file;t=file;h=remoteId;"_s);

  // The demo host asks for its visit password, which no one remembers; the window may still be
  // starting its connector when it is first listed.
  Reply state;
  vn::test::waitUntil(
      [&] {
        state = curl(u"GET"_s,
                     u"/api/v1/control/pluginstate?session_id="_s + QString::fromUtf8(QUrl::toPercentEncoding(session)));
        return state.body.value(u"data"_s).toObject().value(u"state"_s).toString() == u"waitingInputVisitPassword"_s;
      },
      30000);
  expectAnswer(state, 200, 0, u"waiting input password"_s);
  EXPECT_EQ(state.body.value(u"data"_s).toObject(), (QJsonObject{{u"state"_s, u"waitingInputVisitPassword"_s}}));

  const Reply closed = curl(u"POST"_s, u"/api/v1/control/disconnect"_s, {{u"session_id"_s, session}});
  expectAnswer(closed, 200, 0, u"close file success"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return curl(u"GET"_s, u"/api/v1/control/sessions"_s).body.value(u"data"_s).toObject().value(u"total"_s).toInt() == 0; },
      30000));
  EXPECT_EQ(closed.body.value(u"data"_s).toObject().value(u"session_id"_s).toString(), session);
  // The connect request ends once its poll window has passed without the feature connecting, or,
  // when its own poll of the window saw the password prompt before the disconnect, with the
  // prompt's answer: on a loaded machine either can come first.
  ASSERT_TRUE(connecting.waitForFinished(180000));
  const QJsonObject connected = QJsonDocument::fromJson(connecting.readAllStandardOutput()).object();
  const std::string shown = QJsonDocument(connected).toJson().toStdString();
  if (connected.value(u"code"_s).toInt() == 1103) {
    EXPECT_EQ(connected.value(u"message"_s).toString(), u"Please input verify code, call pluginstate again"_s);
    EXPECT_EQ(connected.value(u"data"_s).toObject().value(u"state"_s).toString(), u"waitingInputVisitPassword"_s)
        << shown;
  } else {
    EXPECT_EQ(connected.value(u"code"_s).toInt(), 111) << shown;
    EXPECT_EQ(connected.value(u"message"_s).toString(), u"connect plugin failed"_s);
  }
}
