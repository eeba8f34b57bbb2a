// Runs vn_service_probe against the stand-in RPC library and service and checks, from outside,
// what the library was called with and what the listeners and the log received.

#include <gtest/gtest.h>

#include "install_paths.h"
#include "service_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::service_e2e;

namespace {

QString installationDir() {
  return QFileInfo(QString::fromUtf8(VN_SERVICE_PROBE_PATH)).canonicalPath();
}

QJsonArray argsOf(const QJsonObject& call) { return call.value("args"_L1).toArray(); }

QJsonObject serviceMessage(int id, const QJsonArray& items) {
  return QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, items}};
}

// A service and a probe with the main link started and connected.
class LinkOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.ready());
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForStdout(u"status 1"_s)) << probe.stderrText().toStdString();
    ASSERT_TRUE(probe.waitForStderr(u"[probe] isConnect"_s)) << probe.stderrText().toStdString();
    // Printed right after the status line, on the other stream.
    ASSERT_TRUE(probe.waitForStderr(u"[probe] getConnectStatus true"_s));
  }
  // Posts `message`, then a marker, and waits for the marker: what the first one caused is
  // printed by then.
  void postAndSettle(const QJsonObject& message) {
    ASSERT_TRUE(service.post(message).value("ok"_L1).toBool());
    const QString marker = u"marker "_s + QString::number(++_markers);
    ASSERT_TRUE(service.post(serviceMessage(9999, {marker})).value("ok"_L1).toBool());
    ASSERT_TRUE(probe.waitForStdout(u"msg 9999 [\""_s + marker + u"\"]"_s))
        << probe.stderrText().toStdString();
  }
  int _markers = 0;

  ServiceRun service;
  ProbeRun probe{{u"--link"_s, u"on"_s}};
};

TEST_F(LinkOnTest, StartsTheLibraryFromTheInstallationAndConnectsOnce) {
  EXPECT_EQ(probe.callNames(),
            (QStringList{u"vn_rpc_client_init"_s, u"vn_rpc_client_runtime_set_env"_s,
                         u"vn_rpc_client_runtime_set_env"_s, u"create_rpc_client"_s, u"start"_s,
                         u"wait_connect"_s, u"is_connect"_s}));
  const QList<QJsonObject> calls = probe.calls();
  ASSERT_EQ(calls.size(), 7);
  const QJsonArray init = argsOf(calls[0]);
  ASSERT_EQ(init.size(), 2);
  EXPECT_TRUE(init[0].isDouble());
  EXPECT_GT(init[1].toInteger(), 0);
  EXPECT_EQ(argsOf(calls[1]),
            (QJsonArray{u"vn.env.modules.dir"_s, 3,
                        QString(installationDir() + u'/' + vn::platform::modulesDirName()), 18}));
  EXPECT_EQ(argsOf(calls[2]), (QJsonArray{u"vn.rpcclient.property.ConfigPath"_s, 3,
                                          QString(installationDir() + u"/config.ini"_s), 32}));
  const qint64 index = calls[3].value("ret"_L1).toInteger();
  EXPECT_EQ(argsOf(calls[4]), (QJsonArray{index, u"16308"_s}));
  EXPECT_EQ(argsOf(calls[5]), (QJsonArray{index, 1000}));
  EXPECT_TRUE(calls[5].value("ret"_L1).toBool());
  EXPECT_EQ(argsOf(calls[6]), (QJsonArray{index}));
  EXPECT_TRUE(calls[6].value("ret"_L1).toBool());

  const QString console = probe.stderrText();
  EXPECT_TRUE(console.contains(u"rpclient dllpath = "_s + installationDir()));
  EXPECT_TRUE(console.contains(u"fullPath: "_s + installationDir()));
  EXPECT_TRUE(console.contains(
      u"[rpcclient_events][disptchRpcClientMsg] native-rpcclient clientstatus 1"_s));
  EXPECT_TRUE(console.contains(u"[probe] getConnectStatus true"_s));

  // The start routine again: started and waited once already, so it only asks.
  probe.write("link");
  ASSERT_TRUE(waitUntil([&] { return probe.calls().size() == 8; }, &probe.process()));
  EXPECT_EQ(probe.callNames().last(), u"is_connect"_s);
  EXPECT_TRUE(probe.finish());
}

TEST_F(LinkOnTest, StatusItemsDecideTheConnectedFlag) {
  const std::pair<QString, QString> cases[] = {
      {u"2"_s, u"2"_s}, {u"0"_s, u"0"_s}, {u"x"_s, u"0"_s}, {u"1"_s, u"1"_s}};
  for (const auto& [item, status] : cases) {
    postAndSettle(serviceMessage(1027, {item}));
  }
  const QStringList lines = probe.stdoutLines();
  QStringList statuses;
  for (const QString& line : lines) {
    EXPECT_FALSE(line.startsWith(u"msg 1027"_s)) << line.toStdString();
    if (line.startsWith(u"status "_s)) statuses.append(line);
  }
  EXPECT_EQ(statuses, (QStringList{u"status 1"_s, u"status 2"_s, u"status 0"_s, u"status 0"_s,
                                   u"status 1"_s}));
  // Console lines travel on the other stream and may come a little later.
  EXPECT_TRUE(probe.waitForStderrCount(u"[probe] getConnectStatus false"_s, 3));
  EXPECT_EQ(probe.stderrText().count(u"[probe] getConnectStatus false"_s), 3);
}

TEST_F(LinkOnTest, ServiceMessagesLogLinesAndOtherScopes) {
  postAndSettle(serviceMessage(9999, {u"a"_s}));
  EXPECT_TRUE(probe.stdoutLines().contains(u"msg 9999 [\"a\"]"_s));

  const std::pair<int, QString> levels[] = {{2, u"warning"_s}, {4, u"error"_s}, {8, u"debug"_s},
                                            {0, u"info"_s},    {3, u"info"_s},  {5, u"info"_s}};
  for (const auto& [level, name] : levels) {
    postAndSettle(QJsonObject{{u"scope"_s, 0}, {u"type"_s, 0}, {u"level"_s, level},
                              {u"items"_s, QJsonArray{QString(u"service line "_s + QString::number(level))}}});
    EXPECT_TRUE(probe.waitForStderr(u"- "_s + name + u" -  service line "_s +
                                    QString::number(level)))
        << level;
  }

  const qsizetype before = probe.stdoutLines().size();
  postAndSettle(QJsonObject{{u"scope"_s, 7}, {u"type"_s, 0}, {u"id"_s, 0}, {u"items"_s, QJsonArray{}}});
  postAndSettle(QJsonObject{{u"scope"_s, 10}, {u"type"_s, 1}, {u"id"_s, 5},
                            {u"items"_s, QJsonArray{u"one"_s, u"two"_s}}});
  EXPECT_TRUE(probe.waitForStderr(u" [native-msg] scope 7 type 0 id 0"_s));
  // Only the two markers were printed.
  EXPECT_EQ(probe.stdoutLines().size(), before + 2);
  EXPECT_TRUE(probe.finish());
}

TEST_F(LinkOnTest, MalformedPostsReachTheUncaughtErrorHookAndTheNextMessageIsHandled) {
  postAndSettle(QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 9999},
                            {u"element0"_s, u"text"_s}, {u"items"_s, QJsonArray{u"lost"_s}}});
  postAndSettle(QJsonObject{{u"scope"_s, 0}, {u"type"_s, 0}, {u"level"_s, 2},
                            {u"items"_s, QJsonArray{5}}});
  EXPECT_TRUE(probe.waitForStderrCount(u"[probe] uncaught error: "_s, 2));
  EXPECT_EQ(probe.stderrText().count(u"[probe] uncaught error: "_s), 2)
      << probe.stderrText().toStdString();
  EXPECT_FALSE(probe.stderrText().contains(u"- warning -"_s));
  EXPECT_FALSE(probe.stdoutLines().contains(u"msg 9999 [\"lost\"]"_s));
  EXPECT_TRUE(probe.finish());
}

TEST_F(LinkOnTest, ExitStopsTheMainClientThenTheLibrary) {
  const qint64 index = probe.calls().at(3).value("ret"_L1).toInteger();
  const qsizetype before = probe.calls().size();
  probe.write("exit");
  ASSERT_TRUE(probe.waitForStderr(u"[probe] exit done"_s));
  const QList<QJsonObject> calls = probe.calls().mid(before);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].value("fn"_L1).toString(), u"stop"_s);
  EXPECT_EQ(argsOf(calls[0]), (QJsonArray{index}));
  EXPECT_EQ(calls[1].value("fn"_L1).toString(), u"vn_rpc_client_uninit"_s);

  // Nothing reaches the app any more, and nothing breaks.
  const QJsonObject answer = service.post(serviceMessage(9999, {u"late"_s}));
  EXPECT_EQ(answer.value("delivered"_L1).toInt(), 0);
  EXPECT_TRUE(probe.finish());
  EXPECT_FALSE(probe.stdoutLines().contains(u"msg 9999 [\"late\"]"_s));
}

TEST_F(LinkOnTest, ALostServiceIsReportedAndTheLibraryConnectsAgain) {
  EXPECT_EQ(service.command(QJsonObject{{u"cmd"_s, u"drop"_s}}).value("dropped"_L1).toInt(), 1);
  ASSERT_TRUE(waitUntil(
      [&] { return probe.stdoutLines().count(u"status 1"_s) == 2; }, &probe.process()));
  EXPECT_TRUE(probe.stdoutLines().contains(u"status 0"_s));
  EXPECT_TRUE(probe.finish());
}

TEST(ServiceProbeTest, LinkOffNeverOpensTheLibrary) {
  ProbeRun probe({u"--link"_s, u"off"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[probe] isConnect false"_s)) << probe.stderrText().toStdString();
  probe.write("link");
  probe.write("exit");
  ASSERT_TRUE(probe.waitForStderr(u"[probe] exit done"_s));
  EXPECT_TRUE(probe.finish());
  const QString console = probe.stderrText();
  EXPECT_TRUE(console.contains(u"[probe] start false"_s));
  EXPECT_FALSE(console.contains(u"rpclient dllpath"_s));
  EXPECT_FALSE(console.contains(u"fullPath: "_s));
  EXPECT_FALSE(QFileInfo::exists(probe.libraryLogPath()));
}

TEST(ServiceProbeTest, MainLinkWithoutServiceStartsButDoesNotConnect) {
  ProbeRun probe({u"--link"_s, u"on"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[probe] isConnect false"_s)) << probe.stderrText().toStdString();
  EXPECT_TRUE(probe.stderrText().contains(u"[probe] start true"_s));
  EXPECT_TRUE(probe.stderrText().contains(u"[probe] waitConnect false"_s));
  EXPECT_TRUE(probe.finish());
  EXPECT_TRUE(probe.stdoutLines().isEmpty());
}

TEST(ServiceProbeUsbipTest, ConnectsOnItsOwnEndpointAndListens) {
  ServiceRun service;
  ASSERT_TRUE(service.ready());
  ProbeRun probe({u"--usbip"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[probe] startUsbipClient true"_s))
      << probe.stderrText().toStdString();
  const QList<QJsonObject> calls = probe.calls();
  ASSERT_GE(calls.size(), 6);
  const qint64 index = calls[3].value("ret"_L1).toInteger();
  EXPECT_EQ(calls[4].value("fn"_L1).toString(), u"start"_s);
  EXPECT_EQ(argsOf(calls[4]), (QJsonArray{index, u"16309"_s}));
  EXPECT_EQ(calls[5].value("fn"_L1).toString(), u"wait_connect"_s);
  EXPECT_EQ(argsOf(calls[5]), (QJsonArray{index, 1000}));

  const QJsonObject answer = service.post(
      QJsonObject{{u"cmd"_s, u"post"_s}, {u"endpoint"_s, u"16309"_s}, {u"scope"_s, 10},
                  {u"type"_s, 0}, {u"id"_s, 1259}, {u"items"_s, QJsonArray{u"dev"_s}}});
  EXPECT_EQ(answer.value("delivered"_L1).toInt(), 1);
  EXPECT_TRUE(probe.waitForStdout(u"msg 1259 [\"dev\"]"_s));
  EXPECT_TRUE(probe.finish());
}

TEST(ServiceProbeUsbipTest, AServiceThatDoesNotAnswerGivesFalseAndNoListener) {
  ServiceRun service;
  ASSERT_TRUE(service.ready());
  ASSERT_TRUE(service.command(QJsonObject{{u"cmd"_s, u"refuse"_s}, {u"on"_s, true}})
                  .value("ok"_L1)
                  .toBool());
  ProbeRun probe({u"--usbip"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[probe] startUsbipClient false"_s))
      << probe.stderrText().toStdString();
  QStringList names = probe.callNames();
  EXPECT_EQ(names.mid(4), (QStringList{u"start"_s, u"wait_connect"_s}));
  EXPECT_TRUE(probe.calls().at(4).value("ret"_L1).toBool());
  EXPECT_FALSE(probe.calls().at(5).value("ret"_L1).toBool());

  // Once the service answers, the connection comes up and messages arrive, but nobody listens.
  ASSERT_TRUE(service.command(QJsonObject{{u"cmd"_s, u"refuse"_s}, {u"on"_s, false}})
                  .value("ok"_L1)
                  .toBool());
  ASSERT_TRUE(waitUntil([&] { return probe.posts().size() >= 1; }, &probe.process()));
  EXPECT_EQ(service.post(serviceMessage(9999, {u"unheard"_s})).value("delivered"_L1).toInt(), 1);
  ASSERT_TRUE(waitUntil([&] { return probe.posts().size() >= 2; }, &probe.process()));
  for (const QJsonObject& post : probe.posts()) {
    EXPECT_TRUE(post.value("delivered"_L1).toBool());
  }
  EXPECT_TRUE(probe.finish());
  EXPECT_TRUE(probe.stdoutLines().isEmpty());
}

}  // namespace
