// The agent's owner against the agent stand-in, with the real process, link and agent tool
// server; the account, the theme and the locale are given by the test.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QWidget>

#include <list>

#include "app_controllers.h"
#include "await_task.h"
#include "nabbit_manager.h"
#include "nabbit_test_fixture.h"
#include "nabbit_toolsvr_service.h"
#include "nabbit_websocket_manager.h"
#include "pexa_path_define.h"
#include "theme_mode_value.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NabbitManagerTest : public nabbit_test::NabbitTest {
 protected:
  void SetUp() override {
    NabbitTest::SetUp();
    link = std::make_unique<NabbitWebSocketManager>(*process);
    toolSvr = std::make_unique<NabbitToolSvrService>();
    NabbitManagerServices s;
    s.account = [this] { return facts; };
    s.token = [this] { return std::optional<QString>(token); };
    s.tokenValid = [] { return true; };
    s.refreshToken = [this]() -> QCoro::Task<QString> {
      ++refreshes;
      co_return token;
    };
    s.acceptLanguage = [this] { return acceptLanguage; };
    s.userAgent = [] { return u"Vornic/16.8"_s; };
    s.mcpFullPath = [this] { return temp.filePath(u"mcp/tarvel-mcp-server.exe"_s); };
    s.checkMcpProgram = [](QString, bool) -> QCoro::Task<> { co_return; };
    s.controllers = [] { return appControllers(); };
    s.showFailedMsg = [this](QString text) { toasts << text; };
    s.runFailedText = [] { return u"Launch failed, please try again later"_s; };
    s.themeNotifier = [this](QWidget*) { return &themeMode; };
    s.listenLocale = [this](QObject* receiver, std::function<void()> changed) {
      return QObject::connect(&localeChanged, &QObject::objectNameChanged, receiver, std::move(changed));
    };
    s.mounted = [](QWidget* context) { return context != nullptr; };
    manager = std::make_unique<NabbitManager>(*process, *link, *toolSvr, s);
    manager->setToolSvrPortRange(15000, 15009);
    NabbitInstallSteps steps;
    steps.checkNabbitExists = [this]() -> QCoro::Task<bool> {
      co_return QFileInfo(NabbitProcessManager::getExePath(programFolder)).isFile();
    };
    steps.readCurrentVersion = []() -> QCoro::Task<> { co_return; };
    steps.checkUpdate = []() -> QCoro::Task<bool> { co_return false; };
    steps.clearNabbitDir = [this]() -> QCoro::Task<> {
      ++clears;
      co_return;
    };
    manager->setInstallSteps(steps);
  }
  void TearDown() override {
    if (manager) vn::test::awaitTask(manager->stopNabbit());
    manager.reset();
    toolSvr.reset();
    link.reset();
    QFile::remove(PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s);
    NabbitTest::TearDown();
  }
  QList<QJsonObject> requests(const QString& action) const {
    QList<QJsonObject> found;
    for (const QJsonObject& message : received()) {
      if (message.value(u"action"_s).toString() == action && message.value(u"type"_s).toString() == u"request"_s) {
        found << message;
      }
    }
    return found;
  }
  QStringList rawRequests(const QString& action) const {
    QStringList found;
    for (const QJsonObject& line : agentLines(u"received"_s)) {
      if (line.value(u"received"_s).toObject().value(u"action"_s).toString() == action) found << line.value(u"raw"_s).toString();
    }
    return found;
  }

  std::unique_ptr<NabbitWebSocketManager> link;
  std::unique_ptr<NabbitToolSvrService> toolSvr;
  std::unique_ptr<NabbitManager> manager;
  NabbitAccountFacts facts{u"300001"_s, u"client-7"_s, u"https://api.example.test"_s, u"https://llm.example.test"_s,
                           u"demo"_s};
  QString token = u"token-1"_s;
  QString acceptLanguage = u"zh-CN"_s;
  ThemeModeValue themeMode{PexaThemeMode::light};
  QObject localeChanged;
  QStringList toasts;
  int refreshes = 0;
  int clears = 0;
  QWidget context;
};

}  // namespace

TEST_F(NabbitManagerTest, OpenedTheAgentIsToldWhoIsSignedInKeptInStepAndGivenItsToolServer) {
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !requests(u"setup::identity"_s).isEmpty(); }, 10000))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(manager->state(), NabbitManagerState::idle);
  const QJsonObject options = agentLines(u"argv"_s).first().value(u"options"_s).toObject();
  EXPECT_EQ(options.value(u"theme"_s).toString(), u"light"_s);
  EXPECT_EQ(options.value(u"lang"_s).toString(), u"zh"_s);
  EXPECT_EQ(agentLines(u"argv"_s).first().value(u"data"_s).toObject().value(u"user_agent"_s).toString(), u"Vornic/16.8"_s);
  // The agent stand-in logs a digest of the access token, never the token itself.
  const QString identity = rawRequests(u"setup::identity"_s).first();
  static const QRegularExpression ordered(
      uR"(^\{"event_id":"\d{13}-\d+","type":"request","action":"setup::identity","payload":\{"userid":"300001","client_id":"client-7","token":"sha256:3f08aace122ee236","account":"demo"\}\}$)"_s);
  EXPECT_TRUE(ordered.match(identity).hasMatch()) << identity.toStdString();

  // Open again while linked: only "window::show".
  vn::test::awaitTask(manager->checkAndRunNabbit(&context));
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"window::show"_s).size() == 1; }));
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);

  // Theme and language follow the app while linked.
  themeMode.setValue(PexaThemeMode::dark);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::theme"_s).size() == 1; }));
  EXPECT_EQ(requests(u"setup::theme"_s).first().value(u"payload"_s).toObject(), (QJsonObject{{u"theme"_s, u"dark"_s}}));
  acceptLanguage = u"en-US"_s;
  localeChanged.setObjectName(u"en"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::lang"_s).size() == 1; }));
  EXPECT_EQ(requests(u"setup::lang"_s).first().value(u"payload"_s).toObject(), (QJsonObject{{u"lang"_s, u"en"_s}}));
  acceptLanguage = u"ja-JP"_s;
  localeChanged.setObjectName(u"ja"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::lang"_s).size() == 2; }));
  EXPECT_EQ(requests(u"setup::lang"_s).last().value(u"payload"_s).toObject(), (QJsonObject{{u"lang"_s, u"zh"_s}}));

  // An unchanged token is not sent again, also on the agent's "token expired".
  ctl({{u"cmd"_s, u"token-expired"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return refreshes == 1; }));
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return log.contains(u"error:[nabbit_manager] [_sendSetupIdentity] send identity failed, token is invalid"_s); }));
  EXPECT_EQ(requests(u"setup::identity"_s).size(), 1);
  // A new token of the account reaches the agent.
  token = u"token-2"_s;
  manager->accountMgrInfoModify(token);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::identity"_s).size() == 2; }));

  // The agent's tool server: the first free port of the range, the MCP program's path, the same
  // port a second time; its token file's token lets the agent in.
  {
    QDir().mkpath(PPathDefine::getUserAppSupport());
    QFile config(PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"api_token":"agent-token"})");
  }
  const QJsonObject started = ctl({{u"cmd"_s, u"toolsvr-start"_s},
                                   {u"config"_s, QString(PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s)}});
  EXPECT_EQ(started.value(u"answer"_s).toObject(),
            (QJsonObject{{u"http_port"_s, 15000}, {u"cli_path"_s, temp.filePath(u"mcp/tarvel-mcp-server.exe"_s)}}))
      << QJsonDocument(started).toJson().toStdString();
  EXPECT_EQ(started.value(u"hello_status"_s).toInt(), 200);
  EXPECT_TRUE(started.value(u"hello_body"_s).toString().contains(u"Hello from Modular Controller!"_s));
  EXPECT_TRUE(log.contains(u"info:[nabbit_toolsvr_service] [_processRequestOnMain] HTTP: GET /hello"_s));
  EXPECT_EQ(ctl({{u"cmd"_s, u"toolsvr-start"_s}}).value(u"answer"_s).toObject().value(u"http_port"_s).toInt(), 15000);
  EXPECT_EQ(ctl(QJsonObject{{u"cmd"_s, u"toolsvr-shutdown"_s}}).value(u"answer"_s).toObject(), (QJsonObject{{u"success"_s, true}}));
  EXPECT_FALSE(toolSvr->isRunning());

  // Stopped: agent, link and tool server.
  vn::test::awaitTask(manager->stopNabbit());
  EXPECT_FALSE(process->isRunning());
  EXPECT_EQ(link->state(), NabbitWebSocketState::disconnected);
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(NabbitManagerTest, AFailedRunRemovesTheProgramFolderAndSaysSo) {
  QFile::remove(NabbitProcessManager::getExePath(programFolder));
  QList<NabbitManagerState> states;
  QObject::connect(manager.get(), &NabbitManager::stateChanged, [&](NabbitManagerState s) { states << s; });
  vn::test::awaitTask(manager->checkAndRunNabbit(&context));
  EXPECT_EQ(states, (QList<NabbitManagerState>{NabbitManagerState::running, NabbitManagerState::error}));
  EXPECT_EQ(log.matching(u"error:[nabbit_manager] [_runNabbitWithWebSocket] Run failed: Failed to start Nabbit: Nabbit executable does not exist: "_s).size(), 1);
  // Once because the program was missing, once because the run failed.
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(toasts, QStringList{u"Launch failed, please try again later"_s});
  EXPECT_FALSE(manager->isBusy());
}

TEST_F(NabbitManagerTest, EveryPortOfTheRangeHeldAnswersTheAgentWithAnInternalError) {
  std::list<QTcpServer> held(3);
  int port = 15000;
  for (QTcpServer& server : held) ASSERT_TRUE(server.listen(QHostAddress::LocalHost, static_cast<quint16>(port++)));
  manager->setToolSvrPortRange(15000, 15002);
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  // The first attempt may come before the agent listens; the next one a second later.
  ASSERT_TRUE(vn::test::waitUntil([&] { return link->state() == NabbitWebSocketState::connected; }, 10000));
  const QJsonObject answer = ctl(QJsonObject{{u"cmd"_s, u"toolsvr-start"_s}}).value(u"answer"_s).toObject();
  EXPECT_EQ(answer, (QJsonObject{{u"success"_s, false}, {u"error"_s, u"INTERNAL_ERROR"_s}, {u"message"_s, u"Cannot find available port"_s}}));
}
