// The agent's process: its ports, token and command line as the stand-in receives them, one
// process at a time, its exit, a restart asked for by the link, and the restarts of an agent that
// ended by itself.

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <list>
#include <utility>

#include <signal.h>
#include <sys/stat.h>

#include "await_task.h"
#include "manual_time_source.h"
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
  // A file of /proc about `pid` (its command line, its environment), as any local user reads it.
  static QByteArray procFile(qint64 pid, const char* name) {
    QFile file(u"/proc/"_s + QString::number(pid) + u"/"_s + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
  // The port searches begin where the manager was told (the product's 19769, 19779 and 19789).
  EXPECT_EQ(NabbitProcessManager().portBases(), (QList<int>{19769, 19779, 19789}));
  EXPECT_EQ(argv.mid(0, 10), (QStringList{u"--theme"_s, u"light"_s, u"--lang"_s, u"zh"_s, u"--http-port"_s,
                                          QString::number(portBase), u"--ws-port"_s, QString::number(portBase + 10),
                                          u"--gateway-port"_s, QString::number(portBase + 20)}));
  EXPECT_EQ(argv.at(10), u"--auth-token"_s);
  EXPECT_EQ(argv.at(12), u"--data"_s);
  static const QRegularExpression uuid4(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
  EXPECT_TRUE(uuid4.match(info.authToken).hasMatch()) << info.authToken.toStdString();
  EXPECT_EQ(info.wsPort, portBase + 10);
  // The command line names the token's file, in the user's private runtime folder, which only the
  // user may read; the token itself is in neither the command line nor the environment.
  const QString tokenFile = argv.at(11);
  EXPECT_EQ(QFileInfo(tokenFile).path(), qEnvironmentVariable("VN_RUNTIME_DIR"));
  QFile token(tokenFile);
  ASSERT_TRUE(token.open(QIODevice::ReadOnly)) << tokenFile.toStdString();
  EXPECT_EQ(QString::fromUtf8(token.readAll()), info.authToken);
  struct stat fileMode {};
  struct stat folderMode {};
  ASSERT_EQ(::stat(QFile::encodeName(tokenFile).constData(), &fileMode), 0);
  ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(tokenFile).path()).constData(), &folderMode), 0);
  EXPECT_EQ(fileMode.st_mode & 0777, 0600u);
  EXPECT_EQ(folderMode.st_mode & 0777, 0700u);
  const qint64 pid = line.value(u"pid"_s).toInteger();
  const QByteArray cmdline = procFile(pid, "cmdline");
  ASSERT_TRUE(cmdline.contains("--auth-token")) << "not the agent's command line";
  EXPECT_FALSE(cmdline.contains(info.authToken.toUtf8()));
  const QByteArray environ = procFile(pid, "environ");
  ASSERT_FALSE(environ.isEmpty());
  EXPECT_FALSE(environ.contains(info.authToken.toUtf8()));
  // The stand-in was handed the file's path, which is all its log can show.
  EXPECT_EQ(agentLines(u"options"_s).first().value(u"options"_s).toObject().value(u"auth-token"_s).toString(), tokenFile);
  EXPECT_EQ(line.value(u"data_text"_s).toString(),
            uR"({"user_id":"300001","client_id":"client-7","client_api":"https://api.example.test","user_agent":"Vornic/1.0","llmgw_base_url":"https://llm.example.test"})"_s);
  EXPECT_EQ(QDir(line.value(u"cwd"_s).toString()).canonicalPath(), QDir(programFolder).canonicalPath());
  EXPECT_EQ(log.matching(u"[nabbit_process_manager] [startNabbit] --data config: "_s + argv.at(13)).size(), 1);

  // A second start while it runs: the same info, nothing started or published.
  states.clear();
  EXPECT_EQ(start(u"other"_s), info);
  EXPECT_TRUE(states.isEmpty());
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);
  // The file goes with the agent.
  vn::test::awaitTask(process->stopNabbit());
  EXPECT_TRUE(vn::test::waitUntil([&] { return !QFileInfo::exists(tokenFile); }, 10000));
}

TEST_F(NabbitProcessTest, HeldPortsAreSkippedAndEmptyTextsStayEmptyStrings) {
  // The test holds the first three ports of the run; all three searches begin there, so each
  // skips the held ones and the ports the searches before it took.
  std::list<QTcpServer> held(3);
  int port = portBase;
  for (QTcpServer& server : held) ASSERT_TRUE(server.listen(QHostAddress::LocalHost, static_cast<quint16>(port++)));
  process->setPortBases(portBase, portBase, portBase);
  start(u"42"_s, u"client-7"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !agentLines(u"argv"_s).isEmpty(); }, 10000));
  EXPECT_EQ(option(u"http-port"_s), QString::number(portBase + 3));
  EXPECT_EQ(option(u"ws-port"_s), QString::number(portBase + 4));
  EXPECT_EQ(option(u"gateway-port"_s), QString::number(portBase + 5));
  vn::test::awaitTask(process->stopNabbit());
  // Only the given texts: a fresh manager started with everything else empty.
  NabbitProcessManager bare;
  bare.setProgramFolderForTest(programFolder);
  bare.setPortBases(portBase, portBase + 10, portBase + 20);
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
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource seam(clock);
  QList<bool> told;
  QObject::connect(process.get(), &NabbitProcessManager::endedUnasked, [&](int, bool restarting) { told << restarting; });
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
  // Stopped and restarted on request: nothing of it was an end nobody asked for.
  EXPECT_TRUE(told.isEmpty());
  // The restarted agent ending by itself is told and waits for its own restart; a stop asked for
  // meanwhile ends that too. Its control socket is open before it logs its command line.
  ASSERT_TRUE(vn::test::waitUntil([&] { return agentLines(u"argv"_s).size() == 3; }, 10000));
  int code = -1;
  ctl({{u"cmd"_s, u"exit"_s}, {u"code"_s, 7}}, &code);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return exits.size() == 3; }, 10000));
  EXPECT_EQ(exits.last(), 7);
  EXPECT_FALSE(process->currentInfo().has_value());
  EXPECT_EQ(told, QList<bool>{true});
  EXPECT_TRUE(process->hasPendingRestart());
  vn::test::awaitTask(process->stopNabbit());
  EXPECT_FALSE(process->hasPendingRestart());
  clock->advance(60000);
  QCoreApplication::processEvents();
  EXPECT_EQ(agentLines(u"argv"_s).size(), 3);
}

// Killed as it starts, again and again: each end is told, the agent comes back after 1, 2 and
// 4 seconds of the program's clock, and the fourth end leaves it stopped, told so. A start from
// outside gives it its restarts anew.
TEST_F(NabbitProcessTest, AnAgentThatEndsByItselfIsToldAndRestartedThreeTimesWithGrowingPauses) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource seam(clock);
  QList<std::pair<int, bool>> told;
  QObject::connect(process.get(), &NabbitProcessManager::endedUnasked,
                   [&](int code, bool restarting) { told << std::pair{code, restarting}; });
  int started = 0;
  QObject::connect(process.get(), &NabbitProcessManager::stateChanged, [&](NabbitProcessState state) {
    if (state == NabbitProcessState::running) ++started;
  });
  QStringList tokens;
  const auto killCurrent = [&] {
    ASSERT_TRUE(process->isRunning());
    tokens << process->currentInfo()->authToken;
    ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), SIGKILL), 0);
  };
  start();
  for (int end = 1; end <= NabbitProcessManager::kMaxUnaskedRestarts; ++end) {
    ASSERT_NO_FATAL_FAILURE(killCurrent());
    ASSERT_TRUE(vn::test::waitUntil([&] { return told.size() == end; }, 10000)) << "end " << end << " not told";
    EXPECT_EQ(told.last(), (std::pair{-1, true}));
    EXPECT_FALSE(process->isRunning());
    const qint64 pause = 1000LL << (end - 1);
    clock->advance(pause - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(started, end) << "restarted too early after end " << end;
    clock->advance(1);
    ASSERT_TRUE(vn::test::waitUntil([&] { return started == end + 1 && process->isRunning(); }, 10000))
        << "no restart after end " << end;
  }
  ASSERT_NO_FATAL_FAILURE(killCurrent());
  ASSERT_TRUE(vn::test::waitUntil([&] { return told.size() == 4; }, 10000));
  EXPECT_EQ(told.last(), (std::pair{-1, false}));
  EXPECT_FALSE(process->hasPendingRestart());
  clock->advance(60000);
  QCoreApplication::processEvents();
  EXPECT_EQ(started, 4);
  EXPECT_FALSE(process->isRunning());
  EXPECT_TRUE(log.contains(u"error:[nabbit_process_manager] [restartUnasked] Nabbit ended by itself 4 times"_s));
  // Every start had a token of its own.
  tokens.removeDuplicates();
  EXPECT_EQ(tokens.size(), 4);

  start();
  ASSERT_NO_FATAL_FAILURE(killCurrent());
  ASSERT_TRUE(vn::test::waitUntil([&] { return told.size() == 5; }, 10000));
  EXPECT_EQ(told.last(), (std::pair{-1, true}));
  clock->advance(1000);
  EXPECT_TRUE(vn::test::waitUntil([&] { return process->isRunning(); }, 10000));
}
