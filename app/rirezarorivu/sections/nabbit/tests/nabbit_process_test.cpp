// The agent's process: its ports, token and command line as the stand-in receives them, one
// process at a time, its exit, and a restart asked for by the link.

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <list>

#include "await_task.h"
#include "nabbit_exception.h"
#include "nabbit_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NabbitProcessTest : public nabbit_test::NabbitTest {
 protected:
  NabbitInfo start(const QString& userId = u"300001"_s, const QString& clientId = u"client-7"_s) {
    return vn::test::awaitTask(process->startNabbit(u"https://api.example.test"_s, clientId, u"zh"_s,
                                                    u"https://llm.example.test"_s, u"light"_s, u"Vornic/1.0"_s,
                                                    userId));
  }
  // The option of the stand-in's first command line.
  QString option(const QString& name, int start = 0) const {
    const QList<QJsonObject> lines = agentLines(u"argv"_s);
    if (lines.size() <= start) return {};
    return lines.at(start).value(u"options"_s).toObject().value(name).toString();
  }
};

}  // namespace

TEST_F(NabbitProcessTest, TheAgentGetsItsPortsTokenAndDataInOrderFromItsProgramFolder) {
  QList<NabbitProcessState> states;
  QObject::connect(process.get(), &NabbitProcessManager::stateChanged, [&](NabbitProcessState s) { states << s; });
  const NabbitInfo info = start();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !agentLines(u"argv"_s).isEmpty(); }, 10000)) << "the agent never ran";
  EXPECT_EQ(states, (QList<NabbitProcessState>{NabbitProcessState::starting, NabbitProcessState::running}));

  const QJsonObject line = agentLines(u"argv"_s).first();
  const QStringList argv = [&] {
    QStringList list;
    for (const QJsonValue& value : line.value(u"argv"_s).toArray()) list << value.toString();
    return list;
  }();
  ASSERT_EQ(argv.size(), 14);
  EXPECT_EQ(argv.mid(0, 10), (QStringList{u"--theme"_s, u"light"_s, u"--lang"_s, u"zh"_s, u"--http-port"_s, u"19769"_s,
                                          u"--ws-port"_s, u"19779"_s, u"--gateway-port"_s, u"19789"_s}));
  EXPECT_EQ(argv.at(10), u"--auth-token"_s);
  EXPECT_EQ(argv.at(12), u"--data"_s);
  static const QRegularExpression uuid4(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
  EXPECT_TRUE(uuid4.match(argv.at(11)).hasMatch()) << argv.at(11).toStdString();
  EXPECT_EQ(info, (NabbitInfo{19779, argv.at(11)}));
  EXPECT_EQ(line.value(u"data_text"_s).toString(),
            uR"({"user_id":"300001","client_id":"client-7","client_api":"https://api.example.test","user_agent":"Vornic/1.0","llmgw_base_url":"https://llm.example.test"})"_s);
  EXPECT_EQ(QDir(line.value(u"cwd"_s).toString()).canonicalPath(), QDir(programFolder).canonicalPath());
  EXPECT_EQ(log.matching(u"[nabbit_process_manager] [startNabbit] --data config: "_s + argv.at(13)).size(), 1);

  // A second start while it runs: the same info, nothing started or published.
  states.clear();
  EXPECT_EQ(start(u"other"_s), info);
  EXPECT_TRUE(states.isEmpty());
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);
}

TEST_F(NabbitProcessTest, HeldPortsAreSkippedAndEmptyTextsStayEmptyStrings) {
  std::list<QTcpServer> held(3);
  int port = 19769;
  for (QTcpServer& server : held) ASSERT_TRUE(server.listen(QHostAddress::LocalHost, static_cast<quint16>(port++)));
  start(u"42"_s, u"client-7"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !agentLines(u"argv"_s).isEmpty(); }, 10000));
  EXPECT_EQ(option(u"http-port"_s), u"19772"_s);
  EXPECT_EQ(option(u"ws-port"_s), u"19779"_s);
  EXPECT_EQ(option(u"gateway-port"_s), u"19789"_s);
  vn::test::awaitTask(process->stopNabbit());
  // Only the given texts: a fresh manager started with everything else empty.
  NabbitProcessManager bare;
  bare.setProgramFolderForTest(programFolder);
  vn::test::awaitTask(bare.startNabbit({}, u"client-7"_s, {}, {}, {}, {}, u"42"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return agentLines(u"argv"_s).size() == 2; }, 10000));
  EXPECT_EQ(agentLines(u"argv"_s).at(1).value(u"data_text"_s).toString(),
            uR"({"user_id":"42","client_id":"client-7","client_api":"","user_agent":"","llmgw_base_url":""})"_s);
  vn::test::awaitTask(bare.stopNabbit());
}

TEST_F(NabbitProcessTest, AMissingExecutableFailsTheStartWithItsPath) {
  QFile::remove(NabbitProcessManager::getExePath(programFolder));
  QList<NabbitProcessState> states;
  QObject::connect(process.get(), &NabbitProcessManager::stateChanged, [&](NabbitProcessState s) { states << s; });
  try {
    start();
    ADD_FAILURE() << "started without an executable";
  } catch (const NabbitException& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()),
              u"Failed to start Nabbit: Nabbit executable does not exist: "_s +
                  NabbitProcessManager::getExePath(programFolder));
  }
  EXPECT_EQ(states, (QList<NabbitProcessState>{NabbitProcessState::starting, NabbitProcessState::error}));
  EXPECT_FALSE(process->currentInfo().has_value());
  EXPECT_EQ(log.matching(u"error:[nabbit_process_manager] [startNabbit] Start failed: Nabbit executable does not exist: "_s).size(), 1);
}

TEST_F(NabbitProcessTest, AStoppedAgentStillReportsItsEndAndAPendingRestartStartsANewOneOnce) {
  QList<NabbitProcessState> states;
  QList<int> exits;
  QObject::connect(process.get(), &NabbitProcessManager::stateChanged, [&](NabbitProcessState s) { states << s; });
  QObject::connect(process.get(), &NabbitProcessManager::exited, [&](int code) { exits << code; });
  // Nothing runs: stopping publishes nothing.
  vn::test::awaitTask(process->stopNabbit());
  EXPECT_TRUE(states.isEmpty());

  const NabbitInfo first = start();
  ASSERT_TRUE(vn::test::waitUntil([&] { return agentLines(u"argv"_s).size() == 1; }, 10000));
  states.clear();
  vn::test::awaitTask(process->stopNabbit());
  EXPECT_FALSE(process->currentInfo().has_value());
  ASSERT_TRUE(vn::test::waitUntil([&] { return exits.size() == 1; }, 10000));
  EXPECT_EQ(states, (QList<NabbitProcessState>{NabbitProcessState::stopped, NabbitProcessState::stopped}));

  // The link's restart: the end of the agent starts a new one with new ports and a new token.
  start();
  ASSERT_TRUE(vn::test::waitUntil([&] { return agentLines(u"argv"_s).size() == 2; }, 10000));
  process->setRestartPending(true);
  vn::test::awaitTask(process->stopNabbit());
  ASSERT_TRUE(vn::test::waitUntil([&] { return process->currentInfo().has_value(); }, 10000)) << "no restart";
  const NabbitInfo restarted = *process->currentInfo();
  EXPECT_NE(restarted.authToken, first.authToken);
  EXPECT_FALSE(process->restartPending());
  // The restarted agent ending by itself starts nothing more.
  // Its control socket is open before it logs its command line.
  ASSERT_TRUE(vn::test::waitUntil([&] { return agentLines(u"argv"_s).size() == 3; }, 10000));
  int code = -1;
  ctl({{u"cmd"_s, u"exit"_s}, {u"code"_s, 7}}, &code);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return exits.size() == 3; }, 10000));
  EXPECT_EQ(exits.last(), 7);
  EXPECT_FALSE(process->currentInfo().has_value());
  QCoreApplication::processEvents();
  EXPECT_EQ(agentLines(u"argv"_s).size(), 3);
}
