// The agent's owner against the agent stand-in, with the real process, link and agent tool
// server; the account, the theme and the locale are given by the test.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <list>
#include <stdexcept>

#include <signal.h>

#include "app_controllers.h"
#include "archive_port.h"
#include "await_task.h"
#include "download_cancel_token.h"
#include "manual_time_source.h"
#include "nabbit_manager.h"
#include "nabbit_test_fixture.h"
#include "nabbit_toolsvr_service.h"
#include "nabbit_websocket_manager.h"
#include "pexa_path_define.h"
#include "theme_mode_value.h"
#include "module_places.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using nabbit_test::freePortRun;

// Runs the manager with its real process, link and tool server, and replaces the rest through
// NabbitManagerServices. The service lambdas read the fixture's members when they are called, so a
// test scripts the account, the offer, the download or a dialog's answer by assigning a member,
// even in the middle of a flow. What the manager asks for is collected in the lists and counters
// that the tests compare.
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
      // Counts the call and hands out the current token. Unless the test has changed it, a refresh
      // therefore yields the same token again.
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
    // The name change of a plain QObject serves as the locale's signal. Qt emits it only when the
    // name really changes, so a test must set a different name each time. The receiver is the
    // connection's context, which ends the connection together with it.
    s.listenLocale = [this](QObject* receiver, std::function<void()> changed) {
      return QObject::connect(&localeChanged, &QObject::objectNameChanged, receiver, std::move(changed));
    };
    // A context counts as gone only when it is null.
    s.mounted = [](QWidget* context) { return context != nullptr; };
    s.appContext = [this] { return &context; };
    // The publish service, the download and the signature check, as the test scripts them.
    s.checkUpdate = [this](QString version) -> QCoro::Task<std::optional<VNPublish>> {
      askedVersions << version;
      const std::optional<VNPublish> answer = offer;
      co_return answer;
    };
    s.download = [this](QString url, QString path, std::function<void(qint64, qint64)> progress,
                        std::shared_ptr<DownloadCancelToken> cancel) -> QCoro::Task<> {
      downloads << url;
      // The signature is told from the package by its ending and is answered first, so
      // holdDownload, the progress and the package file concern the package alone.
      if (url.endsWith(u".sig"_s)) {
        if (!signaturePublished) throw std::runtime_error("download failed: 404");
        QFile sig(path);
        if (sig.open(QIODevice::WriteOnly)) sig.write("signature");
        co_return;
      }
      while (holdDownload && !cancel->isCancelled()) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      // The hold ends on either flag. Cancelled, it ends like a failed download, with an
      // exception, and no package file has been created yet.
      if (cancel->isCancelled()) throw std::runtime_error("download cancelled");
      QFile source(packageSource);
      if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("download failed: no package");
      const QByteArray bytes = source.readAll();
      QFile target(path);
      if (!target.open(QIODevice::WriteOnly)) throw std::runtime_error("download failed: cannot write");
      // About a quarter for each step, and the 1 added keeps the step above zero for a tiny file.
      // With 1000 bytes the step is 251 and the progress reads 251, 502, 753 and 1000.
      const qint64 chunk = bytes.size() / 4 + 1;
      for (qint64 at = 0; at < bytes.size(); at += chunk) {
        target.write(bytes.mid(at, chunk));
        // The last step reaches past the end, so its progress is cut to the size. A total of 0
        // tells the manager that the length is unknown.
        if (progress) progress(std::min<qint64>(at + chunk, bytes.size()), knownLength ? bytes.size() : 0);
        // Longer than the 100 ms within which the view model drops a repeated state, so the
        // reports are not swallowed merely because they follow too quickly.
        co_await QCoro::sleepFor(std::chrono::milliseconds(120));
      }
    };
    s.checkSign = [this](QString path) -> QCoro::Task<bool> {
      // Also asks for the signature file beside the package, under the package's path with ".sig"
      // added, so the flow must have stored it there before it checks.
      const bool valid = signatureValid && QFile::exists(path + u".sig"_s);
      co_return valid;
    };
    s.showUpgradeDialog = [this](QWidget*, VNPublish publish) -> QCoro::Task<std::optional<bool>> {
      // Records whether the question was put as a forced one; the number of entries is the number
      // of questions.
      questions << publish.isforce;
      const std::optional<bool> answer = updateAnswer;
      co_return answer;
    };
    s.showDownloadDialog = [this](QWidget*, NabbitViewModel& model, std::function<void(QWidget*)> runInBackground,
                                  std::function<void()> cancel) {
      ++dialogsShown;
      // Takes the state the dialog would open with. Later changes arrive through stateChanged, so
      // dialogStates holds what a user would see, in order.
      dialogStates << model.state();
      // The two callbacks are kept so that a test can press the dialog's buttons. Showing the
      // dialog again replaces them.
      hideDialog = std::move(runInBackground);
      cancelDialog = std::move(cancel);
    };
    // The file system's refusal (a folder in use) as the test scripts it: CI runs as root.
    s.removeFolder = [this](QString path) {
      // Refuses the program folder the given number of times and then lets it go; other folders
      // are really removed at once. With lockedAttempts at 1, the first try fails and the second
      // succeeds.
      if (path == programFolder && lockedAttempts > 0) {
        --lockedAttempts;
        return false;
      }
      return QDir(path).removeRecursively();
    };
    s.showUninstallConfirm = [this](QWidget*) -> QCoro::Task<std::optional<bool>> {
      ++confirmsShown;
      const std::optional<bool> answer = confirmAnswer;
      co_return answer;
    };
    s.showUninstallProgress = [this](QWidget*, NabbitUninstallStates& states) {
      ++progressShown;
      // The progress dialog records what is added after it is shown, so these tests see the later
      // states and not the one it opens with.
      QObject::connect(&states, &NabbitUninstallStates::stateAdded,
                       [this](const NabbitUninstallDialogState& state) { uninstallStates << state; });
    };
    s.showToast = [this](QString text) { plainToasts << text; };
    s.notInstalledText = [] { return u"PexaNabbit not detected"_s; };
    s.uninstallFailedText = [] { return u"Uninstall failed. Please try closing the occupying process and try again."_s; };
    manager = std::make_unique<NabbitManager>(*process, *link, *toolSvr, s);
    // A run of ten ports found free just now, used as the range from first to first + 9, both
    // included. This keeps the test off ports another program holds and lets it name the port it
    // expects.
    toolSvrFirstPort = freePortRun(10);
    ASSERT_GT(toolSvrFirstPort, 0) << "no ten free loopback ports in a row";
    manager->setToolSvrPortRange(toolSvrFirstPort, toolSvrFirstPort + 9);
    QObject::connect(&manager->viewModel(), &NabbitViewModel::stateChanged,
                     [this](const NabbitDownloadDialogState& state) { dialogStates << state; });
    QObject::connect(manager.get(), &NabbitManager::stateChanged, [this](NabbitManagerState state) { managerStates << state; });
  }
  void TearDown() override {
    // The agent is stopped and awaited while the manager still exists; after that nothing would
    // end its process and its link in order.
    if (manager) vn::test::awaitTask(manager->stopNabbit());
    // The manager goes before the tool server and the link, which it refers to. Its services also
    // reach into members declared after it, which the destructor would take down first, so it must
    // not be left until then.
    manager.reset();
    toolSvr.reset();
    link.reset();
    // This file lies in the app's support folder and not in the test's temporary one, so it has to
    // be removed by hand.
    QFile::remove(PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s);
    NabbitTest::TearDown();
  }
  QList<QJsonObject> requests(const QString& action) const {
    QList<QJsonObject> found;
    for (const QJsonObject& message : received()) {
      // The app also sends responses under the same action names, so the type is checked as well.
      if (message.value(u"action"_s).toString() == action && message.value(u"type"_s).toString() == u"request"_s) {
        found << message;
      }
    }
    return found;
  }
  QStringList rawRequests(const QString& action) const {
    QStringList found;
    for (const QJsonObject& line : agentLines(u"received"_s)) {
      // Gives the text as it came over the wire, for checks on the order of members, which parsed
      // objects lose.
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
  QWidget context;
  // The installation's scripted neighbours and what they saw.
  std::optional<VNPublish> offer;
  QString packageSource = QString::fromUtf8(VN_NABBIT_PACKAGE);
  bool knownLength = true;
  bool holdDownload = false;
  bool signaturePublished = true;
  bool signatureValid = true;
  // Empty stands for a question closed without an answer. Tests that accept or decline set it.
  std::optional<bool> updateAnswer;
  QStringList askedVersions;
  QStringList downloads;
  QList<bool> questions;
  int dialogsShown = 0;
  QList<NabbitDownloadDialogState> dialogStates;
  QList<NabbitManagerState> managerStates;
  std::function<void(QWidget*)> hideDialog;
  std::function<void()> cancelDialog;
  // The uninstall's scripted neighbours and what they saw.
  int lockedAttempts = 0;
  std::optional<bool> confirmAnswer = true;
  int toolSvrFirstPort = -1;
  int confirmsShown = 0;
  int progressShown = 0;
  QList<NabbitUninstallDialogState> uninstallStates;
  QStringList plainToasts;
};

}  // namespace

TEST_F(NabbitManagerTest, OpenedTheAgentIsToldWhoIsSignedInKeptInStepAndGivenItsToolServer) {
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  // checkAndRunNabbit() may return before the agent has been told who is signed in, so the message
  // is waited for.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !requests(u"setup::identity"_s).isEmpty(); }, 10000))
      << log.lines().join(u'\n').toStdString();
  // The manager's state describes its own flow, not the agent: with the agent up and linked it is
  // idle again.
  EXPECT_EQ(manager->state(), NabbitManagerState::idle);
  const QJsonObject options = agentLines(u"argv"_s).first().value(u"options"_s).toObject();
  EXPECT_EQ(options.value(u"theme"_s).toString(), u"light"_s);
  // The accepted language "zh-CN" is passed on as "zh".
  EXPECT_EQ(options.value(u"lang"_s).toString(), u"zh"_s);
  EXPECT_EQ(agentLines(u"argv"_s).first().value(u"data"_s).toObject().value(u"user_agent"_s).toString(), u"Vornic/16.8"_s);
  // The agent stand-in logs a digest of the access token, never the token itself.
  const QString identity = rawRequests(u"setup::identity"_s).first();
  // Anchored at both ends and matched against the raw text, so neither a further member nor
  // another order would pass. The id is 13 digits, a dash and a number.
  static const QRegularExpression ordered(
      uR"(^\{"event_id":"\d{13}-\d+","type":"request","action":"setup::identity","payload":\{"userid":"300001","client_id":"client-7","token":"sha256:3f08aace122ee236","account":"demo"\}\}$)"_s);
  EXPECT_TRUE(ordered.match(identity).hasMatch()) << identity.toStdString();

  // Open again while linked: only "window::show".
  vn::test::awaitTask(manager->checkAndRunNabbit(&context));
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"window::show"_s).size() == 1; }));
  // One line of start arguments means that no second agent was started.
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);

  // Theme and language follow the app while linked.
  themeMode.setValue(PexaThemeMode::dark);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::theme"_s).size() == 1; }));
  EXPECT_EQ(requests(u"setup::theme"_s).first().value(u"payload"_s).toObject(), (QJsonObject{{u"theme"_s, u"dark"_s}}));
  // The language is read when the signal arrives, so it must be set before the name is changed.
  // The name itself is not what gets sent.
  acceptLanguage = u"en-US"_s;
  localeChanged.setObjectName(u"en"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::lang"_s).size() == 1; }));
  EXPECT_EQ(requests(u"setup::lang"_s).first().value(u"payload"_s).toObject(), (QJsonObject{{u"lang"_s, u"en"_s}}));
  acceptLanguage = u"ja-JP"_s;
  localeChanged.setObjectName(u"ja"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::lang"_s).size() == 2; }));
  // "ja-JP" is sent as "zh": the agent is given "zh" for this language, where "en-US" became "en".
  EXPECT_EQ(requests(u"setup::lang"_s).last().value(u"payload"_s).toObject(), (QJsonObject{{u"lang"_s, u"zh"_s}}));

  // An unchanged token is not sent again, also on the agent's "token expired".
  ctl({{u"cmd"_s, u"token-expired"_s}});
  // The refresh did happen but brought the same "token-1", so the manager logs the failure and the
  // agent gets no second identity.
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
    // The scope ends right after this write, which flushes and closes the file before the agent is
    // told to read it.
    config.write(R"({"api_token":"agent-token"})");
  }
  const QJsonObject started = ctl({{u"cmd"_s, u"toolsvr-start"_s},
                                   {u"config"_s, QString(PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s)}});
  EXPECT_EQ(started.value(u"answer"_s).toObject(),
            (QJsonObject{{u"http_port"_s, toolSvrFirstPort}, {u"cli_path"_s, temp.filePath(u"mcp/tarvel-mcp-server.exe"_s)}}))
      << QJsonDocument(started).toJson().toStdString();
  EXPECT_EQ(started.value(u"hello_status"_s).toInt(), 200);
  EXPECT_TRUE(started.value(u"hello_body"_s).toString().contains(u"Hello from Modular Controller!"_s));
  EXPECT_TRUE(log.contains(u"info:[nabbit_toolsvr_service] [_processRequestOnMain] HTTP: GET /hello"_s));
  // A start while the server runs is answered with the port in use; no second server is opened on
  // the next port.
  EXPECT_EQ(ctl({{u"cmd"_s, u"toolsvr-start"_s}}).value(u"answer"_s).toObject().value(u"http_port"_s).toInt(), toolSvrFirstPort);
  EXPECT_EQ(ctl(QJsonObject{{u"cmd"_s, u"toolsvr-shutdown"_s}}).value(u"answer"_s).toObject(), (QJsonObject{{u"success"_s, true}}));
  EXPECT_FALSE(toolSvr->isRunning());

  // Stopped: agent, link and tool server.
  vn::test::awaitTask(manager->stopNabbit());
  EXPECT_FALSE(process->isRunning());
  EXPECT_EQ(link->state(), NabbitWebSocketState::disconnected);
  EXPECT_TRUE(toasts.isEmpty());

  // Opened again with the account's token unchanged: the new agent is told who is signed in too.
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  // The third identity: one for the first run, one for "token-2" and one for this new agent. The
  // token is still "token-2", so what was sent before must not count for an agent started after a
  // stop.
  EXPECT_TRUE(vn::test::waitUntil([&] { return requests(u"setup::identity"_s).size() == 3; }, 10000))
      << log.lines().join(u'\n').toStdString();
  vn::test::awaitTask(manager->stopNabbit());
}

TEST_F(NabbitManagerTest, AFailedRunRemovesTheProgramFolderAndSaysSo) {
  // Takes away the program but leaves its folder, so the flow gets as far as the start and fails
  // there.
  QFile::remove(NabbitProcessManager::getExePath(programFolder));
  QList<NabbitManagerState> states;
  QObject::connect(manager.get(), &NabbitManager::stateChanged, [&](NabbitManagerState s) { states << s; });
  vn::test::awaitTask(manager->checkAndRunNabbit(&context));
  // With no offer set there is nothing to download, so the flow goes from checking straight to
  // running and ends in error.
  EXPECT_EQ(states, (QList<NabbitManagerState>{NabbitManagerState::checking, NabbitManagerState::running,
                                               NabbitManagerState::error}));
  EXPECT_EQ(log.matching(u"error:[nabbit_manager] [_runNabbitWithWebSocket] Run failed: Failed to start Nabbit: Nabbit executable does not exist: "_s).size(), 1);
  // The program folder without its program is removed, so the next request installs it afresh.
  EXPECT_FALSE(QFileInfo::exists(programFolder));
  EXPECT_EQ(log.matching(u"info:[nabbit_manager] [_clearNabbitDir] Cleared: "_s + programFolder).size(), 1);
  EXPECT_EQ(toasts, QStringList{u"Launch failed, please try again later"_s});
  EXPECT_FALSE(manager->isBusy());
}

TEST_F(NabbitManagerTest, EveryPortOfTheRangeHeldAnswersTheAgentWithAnInternalError) {
  // The servers stay open in this list and hold their ports until the test ends. A list fits
  // because sockets can be neither copied nor moved, and its elements stay where they are.
  std::list<QTcpServer> held;
  const int first = freePortRun(3, &held);
  ASSERT_GT(first, 0) << "no three free loopback ports in a row";
  // Narrows the range to exactly the three held ports, first to first + 2, in place of the free
  // ones from SetUp.
  manager->setToolSvrPortRange(first, first + 2);
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  // The first attempt may come before the agent listens; the next one a second later.
  ASSERT_TRUE(vn::test::waitUntil([&] { return link->state() == NabbitWebSocketState::connected; }, 10000));
  const QJsonObject answer = ctl(QJsonObject{{u"cmd"_s, u"toolsvr-start"_s}}).value(u"answer"_s).toObject();
  EXPECT_EQ(answer, (QJsonObject{{u"success"_s, false}, {u"error"_s, u"INTERNAL_ERROR"_s}, {u"message"_s, u"Cannot find available port"_s}}));
}

namespace {

// Empty when the file cannot be opened. The result is in lower-case hex, the form the offers
// carry.
QString md5Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

// The version number stands both in the offer and in its package entry, and both are set. Tests
// pass an empty digest or address to get an offer that cannot be installed.
VNPublish publishOf(const QString& md5, bool force = false, const QString& url = u"https://updates.example.test/nabbit"_s) {
  VNPublish publish;
  publish.versionno = u"2.0.0"_s;
  publish.isforce = force;
  publish.version = VNAppVersion{u"2.0.0"_s, md5, url, {}};
  return publish;
}

// Writes the content as it is, valid JSON or not, and replaces what was there. The assertion in
// here ends just this helper, not the test that called it.
void writeVersion(const QString& programFolder, const QByteArray& content) {
  QDir().mkpath(programFolder + u"/resources"_s);
  QFile file(programFolder + u"/resources/version.json"_s);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

// The private package folders the downloads leave behind (none once a flow has ended).
QStringList packageFolders() {
  // The folder is shared with other programs, so tests compare this list before and after a flow
  // and do not expect it to be empty.
  return QDir(QDir::tempPath()).entryList({u"vn-nabbit-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
}

}  // namespace

TEST_F(NabbitManagerTest, AFreshInstallDownloadsChecksUnpacksAndRunsThePublishedAgent) {
  // With no program folder and no backup the agent counts as not installed.
  ASSERT_TRUE(QDir(programFolder).removeRecursively());
  const QStringList foldersBefore = packageFolders();
  offer = publishOf(md5Of(packageSource));
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(60));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !requests(u"setup::identity"_s).isEmpty(); }, 10000))
      << log.lines().join(u'\n').toStdString();

  // Asked as a fresh installation; installed without a question, after digest and signature.
  EXPECT_EQ(askedVersions, QStringList{u"0.0.0"_s});
  EXPECT_TRUE(questions.isEmpty());
  // The package comes first, then its signature from the same address with ".sig" added.
  EXPECT_EQ(downloads, (QStringList{u"https://updates.example.test/nabbit"_s, u"https://updates.example.test/nabbit.sig"_s}));
  EXPECT_TRUE(QFileInfo(NabbitProcessManager::getExePath(programFolder)).isExecutable());
  EXPECT_TRUE(QFileInfo::exists(programFolder + u"/resources/version.json"_s));
  EXPECT_EQ(packageFolders(), foldersBefore) << "the package was left behind";
  EXPECT_EQ(dialogsShown, 1);
  // The dialog: rising percent, unpacking, done, closed.
  QList<int> percents;
  for (const NabbitDownloadDialogState& state : dialogStates) {
    // A dismissed state resets the progress to 0 and would break the rising order, so it is left
    // out.
    if (state.phase == NabbitDownloadDialogPhase::downloading && !state.shouldDismiss) percents << state.progress;
  }
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.last(), 100);
  // Asks for more than two reports, so a bar that merely jumps from start to end would fail.
  EXPECT_GT(percents.size(), 2);
  ASSERT_GE(dialogStates.size(), 3);
  // The list ends with unpacking, success at 100 and the dismissal, which keeps the success phase
  // but carries progress 0.
  EXPECT_EQ(dialogStates.at(dialogStates.size() - 3).phase, NabbitDownloadDialogPhase::extracting);
  EXPECT_EQ(dialogStates.at(dialogStates.size() - 2), (NabbitDownloadDialogState{100, NabbitDownloadDialogPhase::success, false}));
  EXPECT_EQ(dialogStates.last(), (NabbitDownloadDialogState{0, NabbitDownloadDialogPhase::success, true}));
  // Each phase is told once and in this order, however many progress reports came in between.
  EXPECT_EQ(managerStates, (QList<NabbitManagerState>{NabbitManagerState::checking, NabbitManagerState::downloading,
                                                      NabbitManagerState::extracting, NabbitManagerState::running,
                                                      NabbitManagerState::idle}));
  EXPECT_FALSE(manager->isDownloading());
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(NabbitManagerTest, AFailedUpgradeClearsTheHalfWrittenFolderAndRestoresTheBackup) {
  // The package is no archive at all. Its digest is computed from this very content, so it passes
  // the checks and fails only when it is unpacked.
  QFile corrupt(temp.filePath(u"corrupt.tar.gz"_s));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write("not a gzip archive");
  corrupt.close();
  // The first four rows fail before unpacking, by a wrong or missing digest or signature, and end
  // in downloadFailed. The last two reach the unpacking, once with the system's tar and once
  // without, and end in extractFailed.
  const struct {
    const char* name;
    QString source;
    QString md5;  // "*": the digest of the source
    bool signaturePublished;
    bool signatureValid;
    bool tarOnPath;
    NabbitDownloadDialogPhase phase;
  } cases[] = {
      {"MD5 mismatch", packageSource, u"0123456789abcdef0123456789abcdef"_s, true, true, true, NabbitDownloadDialogPhase::downloadFailed},
      {"no MD5", packageSource, QString(), true, true, true, NabbitDownloadDialogPhase::downloadFailed},
      {"bad signature", packageSource, u"*"_s, true, false, true, NabbitDownloadDialogPhase::downloadFailed},
      {"no signature", packageSource, u"*"_s, false, true, true, NabbitDownloadDialogPhase::downloadFailed},
      {"tar and the in-app reader fail", corrupt.fileName(), u"*"_s, true, true, true, NabbitDownloadDialogPhase::extractFailed},
      {"no tar, the in-app reader fails", corrupt.fileName(), u"*"_s, true, true, false, NabbitDownloadDialogPhase::extractFailed},
  };
  const QByteArray path = qgetenv("PATH");
  const QStringList foldersBefore = packageFolders();
  // Written once, before the loop: each round can only find version 1.0.0 again if the round
  // before restored the old installation whole.
  writeVersion(programFolder, R"({"version":"1.0.0","channel":"stable"})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    packageSource = c.source;
    signaturePublished = c.signaturePublished;
    signatureValid = c.signatureValid;
    // The "*" is replaced by the real digest, so such a row gets past the digest check. The offer
    // is forced and answered with yes, so each row goes on to the download.
    offer = publishOf(c.md5 == u"*"_s ? md5Of(c.source) : c.md5, true);
    updateAnswer = true;
    dialogStates.clear();
    // The path names a folder that the test does not create, so no tar is found there. It is put
    // back right after the flow, before anything else looks for a program.
    if (!c.tarOnPath) qputenv("PATH", temp.filePath(u"no-programs"_s).toLocal8Bit());
    const qsizetype failures = log.matching(u"error:[nabbit_manager] [_downloadAndUpdate] Update failed: "_s).size();
    vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(60));
    qputenv("PATH", path);
    // Counted against the number before the round, so each case must log exactly one failure.
    EXPECT_EQ(log.matching(u"error:[nabbit_manager] [_downloadAndUpdate] Update failed: "_s).size(), failures + 1);
    // The failed phase stays on screen with an empty bar; nothing was unpacked or started.
    ASSERT_FALSE(dialogStates.isEmpty());
    EXPECT_EQ(dialogStates.last(), (NabbitDownloadDialogState{0, c.phase, false}));
    EXPECT_FALSE(process->isRunning());
    // The old installation is back, its backup folder gone, the package deleted.
    EXPECT_TRUE(QFileInfo(NabbitProcessManager::getExePath(programFolder)).isFile());
    QFile version(programFolder + u"/resources/version.json"_s);
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    // The version file is the old one, so the folder was really put back and not filled from the
    // offered 2.0.0.
    EXPECT_TRUE(version.readAll().contains("1.0.0"));
    // The backup was moved back and not copied, so nothing is left under its name.
    EXPECT_FALSE(QFileInfo::exists(programFolder + u"_last"_s));
    EXPECT_EQ(packageFolders(), foldersBefore) << "the package was left behind";
    // The next request starts from the restored version, not from 0.0.0 as for a fresh
    // installation.
    EXPECT_EQ(askedVersions.last(), u"1.0.0"_s);
  }
  // Two different reasons for the same fallback: no tar to start, and a tar that ran and failed.
  // The rows with the corrupt file produce one each.
  EXPECT_TRUE(log.contains(u"warning:[nabbit_manager] [_extractZip] System tar not available, fallback to archive: "_s));
  EXPECT_TRUE(log.contains(u"warning:[nabbit_manager] [_extractZip] System tar extraction failed, fallback to archive: "_s));
  EXPECT_FALSE(manager->isBusy());
}

TEST_F(NabbitManagerTest, TheInstalledVersionIsReadAsThreeParts) {
  const struct {
    const char* content;  // null: no version file
    const char* version;
  } cases[] = {
      {nullptr, "0.0.0"}, {R"({"version":2})", "2.0.0"}, {R"({"version":"3.1.4.1"})", "3.1.4"},
      {R"({"version":"1.2"})", "1.2.0"}, {R"({"version":""})", "0.0.0"}, {"[1,2]", "0.0.0"}, {"{broken", "0.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    // Removed in every round, so the row without a file does not read what an earlier test step
    // left.
    QFile::remove(programFolder + u"/resources/version.json"_s);
    if (c.content) writeVersion(programFolder, c.content);
    vn::test::awaitTask(manager->_readCurrentVersion());
    EXPECT_EQ(manager->currentVersion(), QString::fromUtf8(c.version));
  }
  // Four of the seven rows end in 0.0.0, but just two are logged as failed reads.
  EXPECT_EQ(log.matching(u"error:[nabbit_manager] [_readCurrentVersion] Read version failed: "_s).size(), 2);
}

TEST_F(NabbitManagerTest, AProgramOnlyInTheBackupIsRestoredAndRuns) {
  // The program now exists in the backup alone, and the empty folder made next stands in the way
  // of a plain rename back.
  ASSERT_TRUE(QDir().rename(programFolder, programFolder + u"_last"_s));
  QDir().mkpath(programFolder);  // a broken installation without its program
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !requests(u"setup::identity"_s).isEmpty(); }, 10000));
  EXPECT_TRUE(QFileInfo(NabbitProcessManager::getExePath(programFolder)).isFile());
  EXPECT_FALSE(QFileInfo::exists(programFolder + u"_last"_s));
  // The backup is enough, so nothing is fetched.
  EXPECT_TRUE(downloads.isEmpty());
}

TEST_F(NabbitManagerTest, ACancelledDownloadLeavesNothingAndTheDialogComesBackFromTheBackground) {
  ASSERT_TRUE(QDir(programFolder).removeRecursively());
  const QStringList foldersBefore = packageFolders();
  offer = publishOf(md5Of(packageSource));
  // Keeps the download waiting before its first byte, so the flow stands still while the test uses
  // the dialog.
  holdDownload = true;
  // Not awaited yet: the coroutine runs until it first has to wait, and the event loop inside
  // waitUntil carries it on. The task is kept so that its end can be awaited below.
  QCoro::Task<> running = manager->checkAndRunNabbit(&context);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialogsShown == 1 && manager->isDownloading(); }));
  // Put in the background, a second request only shows the dialog again, with the current state.
  hideDialog(nullptr);
  EXPECT_FALSE(manager->isDownloadDialogShown());
  dialogStates.clear();
  // Returns although the first request is still held, because it only brings the dialog back.
  vn::test::awaitTask(manager->checkAndRunNabbit(&context));
  EXPECT_EQ(dialogsShown, 2);
  // The list was cleared before, so the single entry is the state taken when the dialog was shown
  // again; nothing else changed.
  ASSERT_EQ(dialogStates.size(), 1);
  EXPECT_EQ(dialogStates.first(), (NabbitDownloadDialogState{0, NabbitDownloadDialogPhase::downloading, false}));
  // The second request joined the running download and started none of its own.
  EXPECT_EQ(downloads.size(), 1);

  // The held download polls its cancel token every 10 ms, so it ends on this call although
  // holdDownload is still true.
  cancelDialog();
  vn::test::awaitTask(std::move(running), std::chrono::seconds(30));
  EXPECT_TRUE(dialogStates.last().shouldDismiss);
  // There was no installation before, so there is nothing to restore and the folder stays away.
  EXPECT_FALSE(QFileInfo::exists(programFolder));
  EXPECT_EQ(packageFolders(), foldersBefore);
  EXPECT_FALSE(process->isRunning());
  EXPECT_FALSE(manager->isDownloading());
  EXPECT_FALSE(manager->isBusy());
  // A cancel is the user's wish and not a failure, so no message is shown.
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(NabbitManagerTest, ADeclinedUpdateRunsTheAgentUnlessItWasForced) {
  offer = publishOf(md5Of(packageSource), false);
  updateAnswer = false;
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  // Declining an optional update still starts the installed agent.
  EXPECT_TRUE(vn::test::waitUntil([&] { return process->isRunning(); }));
  // While the link is down, a request runs the whole flow again (linked, it would only show the agent).
  link->disconnect();
  // Forced and declined ("Close App", or the frame's close: none): the agent stops and stays stopped.
  offer = publishOf(md5Of(packageSource), true);
  // Empties the answer, as when the question is closed by its frame; for a forced update this
  // counts as a refusal.
  updateAnswer.reset();
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  EXPECT_EQ(questions, (QList<bool>{false, true}));
  // The agent was running from the first request, so the refusal has to stop it and not merely
  // skip a start.
  EXPECT_FALSE(process->isRunning());
  EXPECT_TRUE(downloads.isEmpty());
  // An offer without a package address is no update: the agent starts as it is.
  offer = publishOf(md5Of(packageSource), true, QString());
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  EXPECT_TRUE(vn::test::waitUntil([&] { return process->isRunning(); }));
  // Still two: an offer without an address asks nothing, even though it is marked as forced.
  EXPECT_EQ(questions.size(), 2);
}

TEST(NabbitViewModelTest, RepeatsWithin100MsAndASecondDismissAreDroppedAndProgressIsDrawnWithinItsRange) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource seam(clock);
  NabbitViewModel model;
  QList<NabbitDownloadDialogState> states;
  QObject::connect(&model, &NabbitViewModel::stateChanged, [&](const NabbitDownloadDialogState& s) { states << s; });
  // Traced on the clock: 5 at 0 ms is told, 5 at 50 ms is dropped as a repeat, 5 at 110 ms is told
  // again, and 6 at the same moment is told because it differs. That makes three.
  model.updateDownloadProgress(5);
  clock->advance(50);
  model.updateDownloadProgress(5);
  clock->advance(60);
  model.updateDownloadProgress(5);
  model.updateDownloadProgress(6);
  EXPECT_EQ(states.size(), 3);
  model.markDownloadFailed();
  EXPECT_EQ(states.last(), (NabbitDownloadDialogState{0, NabbitDownloadDialogPhase::downloadFailed, false}));
  model.dismissDownloadDialog();
  model.dismissDownloadDialog();
  // The failure is the fourth state and the first dismissal the fifth; the second dismissal adds
  // nothing.
  EXPECT_EQ(states.size(), 5);
  // Dismissing keeps the phase, so a closing dialog does not flip to another view.
  EXPECT_EQ(states.last(), (NabbitDownloadDialogState{0, NabbitDownloadDialogPhase::downloadFailed, true}));
  model.resetDownloadDialog();
  EXPECT_EQ(model.state(), NabbitDownloadDialogState{});
  // The limits apply when the progress is drawn: 150 shows as 100 and -3 as 0.
  EXPECT_EQ((NabbitDownloadDialogState{150, NabbitDownloadDialogPhase::downloading, false}).shownProgress(), 100);
  EXPECT_EQ((NabbitDownloadDialogState{-3, NabbitDownloadDialogPhase::downloading, false}).shownProgress(), 0);
}

TEST_F(NabbitManagerTest, UninstallingStopsTheAgentAndRemovesItsFoldersAfterAQuestion) {
  // Not installed: said so, nothing asked.
  ASSERT_TRUE(QDir(programFolder).rename(programFolder, programFolder + u"_aside"_s));
  vn::test::awaitTask(manager->checkUninstallNabbit(&context));
  EXPECT_EQ(plainToasts, QStringList{u"PexaNabbit not detected"_s});
  EXPECT_EQ(confirmsShown, 0);
  ASSERT_TRUE(QDir().rename(programFolder + u"_aside"_s, programFolder));

  // Declined: nothing happens.
  confirmAnswer = false;
  vn::test::awaitTask(manager->checkUninstallNabbit(&context));
  EXPECT_EQ(confirmsShown, 1);
  EXPECT_TRUE(QFileInfo::exists(programFolder));
  EXPECT_EQ(progressShown, 0);

  // Confirmed with the agent running: stopped, the program, backup and data folders gone, the
  // completed view shown, then closed. A folder locked once is removed on the second attempt.
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  ASSERT_TRUE(process->isRunning());
  // Made by hand so that the removal of a backup is covered too; a run without an update leaves
  // none.
  QDir().mkpath(programFolder + u"_last"_s);
  // The running agent creates its data folder in its own time, so the test waits until there is
  // something to remove.
  ASSERT_TRUE(vn::test::waitUntil([&] { return QFileInfo::exists(dataFolder()); }));
  confirmAnswer = true;
  lockedAttempts = 1;
  vn::test::awaitTask(manager->checkUninstallNabbit(&context), std::chrono::seconds(30));
  EXPECT_FALSE(process->isRunning());
  EXPECT_FALSE(QFileInfo::exists(programFolder));
  EXPECT_FALSE(QFileInfo::exists(programFolder + u"_last"_s));
  EXPECT_FALSE(QFileInfo::exists(dataFolder()));
  EXPECT_EQ(progressShown, 1);
  // The list holds completed twice: first to be seen, then with the dismiss flag that closes the
  // dialog.
  EXPECT_EQ(uninstallStates, (QList<NabbitUninstallDialogState>{{NabbitUninstallPhase::completed, false},
                                                                 {NabbitUninstallPhase::completed, true}}));
  // One refusal gives one warning, and the second attempt succeeds.
  EXPECT_EQ(log.matching(u"warning:[nabbit_manager] [_clearNabbitDirWithRetry] Cleanup attempt 1 failed, waiting to retry: "_s).size(), 1);
  EXPECT_TRUE(log.contains(u"info:[nabbit_manager] [uninstallNabbit] Nabbit uninstall completed"_s));
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_FALSE(manager->isUninstalling());
}

TEST_F(NabbitManagerTest, AFolderThatStaysLockedFailsTheUninstallAfterThreeAttemptsAndKeepsTheRest) {
  QDir().mkpath(programFolder + u"_last"_s);
  QDir().mkpath(dataFolder());
  // As many refusals as there are attempts, so no attempt succeeds.
  lockedAttempts = 3;
  vn::test::awaitTask(manager->checkUninstallNabbit(&context), std::chrono::seconds(30));
  EXPECT_EQ(log.matching(u"warning:[nabbit_manager] [_clearNabbitDirWithRetry] Cleanup attempt 1 failed, waiting to retry: "_s).size(), 1);
  // Two warnings for three attempts: the third failure has no retry to wait for and ends the
  // uninstall.
  EXPECT_EQ(log.matching(u"warning:[nabbit_manager] [_clearNabbitDirWithRetry] Cleanup attempt 2 failed, waiting to retry: "_s).size(), 1);
  EXPECT_EQ(toasts, QStringList{u"Uninstall failed. Please try closing the occupying process and try again.\n"
                                u"NabbitDirCleanupFailedException: Failed to clear Nabbit directory"_s});
  EXPECT_TRUE(QFileInfo::exists(programFolder));
  // The program folder comes first, and its failure ends the uninstall, so the backup and the data
  // folder are not touched.
  EXPECT_TRUE(QFileInfo::exists(programFolder + u"_last"_s));
  EXPECT_TRUE(QFileInfo::exists(dataFolder()));
  ASSERT_FALSE(uninstallStates.isEmpty());
  EXPECT_TRUE(uninstallStates.last().shouldDismiss);
  // The dialog is closed without ever having claimed completion.
  EXPECT_NE(uninstallStates.last().phase, NabbitUninstallPhase::completed);
  EXPECT_FALSE(manager->isUninstalling());
}

TEST_F(NabbitManagerTest, AnUninstallDuringADownloadOnlyBringsTheDownloadDialogBack) {
  ASSERT_TRUE(QDir(programFolder).removeRecursively());
  offer = publishOf(md5Of(packageSource));
  holdDownload = true;
  QCoro::Task<> running = manager->checkAndRunNabbit(&context);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialogsShown == 1 && manager->isDownloading(); }));
  hideDialog(nullptr);
  // The download is still held in the background. Removing folders under it would collide with the
  // flow, so the request leads back to its dialog and asks nothing.
  vn::test::awaitTask(manager->checkUninstallNabbit(&context));
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_EQ(confirmsShown, 0);
  // Ends the held flow, so that its coroutine has finished before the test and its fixture go
  // away.
  cancelDialog();
  vn::test::awaitTask(std::move(running), std::chrono::seconds(30));
}

TEST_F(NabbitManagerTest, AnUpgradeMovesTheOldFolderAsideFirstAndADownloadOfUnknownLengthStaysAtZero) {
  // Older than the offered 2.0.0, so the offer counts as an upgrade and is asked about.
  writeVersion(programFolder, R"({"version":"0.9.0"})");
  offer = publishOf(md5Of(packageSource));
  updateAnswer = true;
  knownLength = false;
  holdDownload = true;
  QCoro::Task<> running = manager->checkAndRunNabbit(&context);
  ASSERT_TRUE(vn::test::waitUntil([&] { return manager->isDownloading(); }));
  // While it downloads, the old installation waits beside the program folder.
  EXPECT_TRUE(QFileInfo(NabbitProcessManager::getExePath(programFolder + u"_last"_s)).isFile());
  EXPECT_FALSE(QFileInfo::exists(programFolder));
  holdDownload = false;
  vn::test::awaitTask(std::move(running), std::chrono::seconds(60));
  ASSERT_TRUE(vn::test::waitUntil([&] { return process->isRunning(); }));
  for (const NabbitDownloadDialogState& state : dialogStates) {
    if (state.phase == NabbitDownloadDialogPhase::downloading) {
      // With a total of 0 no percentage can be worked out, so the bar stays at 0 and the flow
      // still goes on to success.
      EXPECT_EQ(state.progress, 0);
    }
  }
  EXPECT_TRUE(std::any_of(dialogStates.begin(), dialogStates.end(),
                          [](const NabbitDownloadDialogState& s) { return s.phase == NabbitDownloadDialogPhase::success; }));
  EXPECT_EQ(questions, QList<bool>{false});
  // The upgrade replaced the program; its backup stays until the next upgrade.
  QFile version(programFolder + u"/resources/version.json"_s);
  ASSERT_TRUE(version.open(QIODevice::ReadOnly));
  // The file now comes from the package, so the text of the old version is gone from it.
  EXPECT_FALSE(version.readAll().contains("0.9.0"));
  EXPECT_TRUE(QFileInfo::exists(programFolder + u"_last"_s));
}

TEST_F(NabbitManagerTest, WithoutTarThePackageIsReadInTheAppAndEntriesLeavingTheFolderAreSkipped) {
  // A package with an entry that climbs out of the agent folder and one under "./".
  const QString stage = temp.filePath(u"stage"_s);
  QDir().mkpath(stage + u"/Nabbit/resources"_s);
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_NABBIT_STANDIN), stage + u"/Nabbit/Nabbit.exe"_s));
  // Owner rights to run the file are set before packing, since the archive records them with the
  // entry.
  QFile(stage + u"/Nabbit/Nabbit.exe"_s).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // "/../evil" is written beside the stage folder, from where it is packed under the name
  // "../evil".
  for (const auto& [path, content] : {std::pair{u"/Nabbit/resources/version.json"_s, QByteArray(R"({"version":"1.0.0"})")},
                                      std::pair{u"/Nabbit/x"_s, QByteArray("x")}, std::pair{u"/../evil"_s, QByteArray("evil")}}) {
    QFile file(stage + path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  const QString crafted = temp.filePath(u"crafted.tar.gz"_s);
  QProcess tar;
  // The P option makes tar keep names as given; without it the leading "../" would be stripped and
  // the package would hold no entry that leaves the folder. The file x is named with "./" in
  // front, to cover that form as well.
  tar.start(u"tar"_s, {u"-czPf"_s, crafted, u"-C"_s, stage, u"Nabbit/Nabbit.exe"_s, u"Nabbit/resources"_s,
                       u"./Nabbit/x"_s, u"../evil"_s});
  ASSERT_TRUE(tar.waitForFinished(20000) && tar.exitCode() == 0) << tar.readAllStandardError().toStdString();
  ASSERT_TRUE(QDir(programFolder).removeRecursively());
  packageSource = crafted;
  offer = publishOf(md5Of(crafted));
  const QByteArray path = qgetenv("PATH");
  // Without tar on the path the package is read in the app, which is the code whose handling of
  // entry names is tested here.
  qputenv("PATH", temp.filePath(u"no-programs"_s).toLocal8Bit());
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(60));
  qputenv("PATH", path);
  EXPECT_TRUE(log.contains(u"warning:[nabbit_manager] [_extractZip] System tar not available, fallback to archive: "_s));
  EXPECT_TRUE(log.contains(u"warning:[nabbit_manager] [_extractWithArchive] 跳过不安全路径: ../evil"_s));
  EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"plugins/evil"_s))) << "an entry was written outside the agent folder";
  QFile x(programFolder + u"/x"_s);
  ASSERT_TRUE(x.open(QIODevice::ReadOnly)) << log.lines().join(u'\n').toStdString();
  // The entry "./Nabbit/x" ends at the same place as "Nabbit/x" would.
  EXPECT_EQ(x.readAll(), QByteArray("x"));
  // Reading the package in the app uses a temporary tar file, which must be gone afterwards.
  EXPECT_FALSE(QFileInfo::exists(programFolder + u"/../Nabbit-1.0.0.tar.gz.temp.tar"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return process->isRunning(); })) << log.lines().join(u'\n').toStdString();
}

// The archive library comes from a module the package reading opens: the build's gives every call,
// and a place without it, or with a file that is no such module, is an error that says why.
TEST(NabbitArchiveModuleTest, TheBuildsModuleGivesEveryCallAndOtherPlacesSayWhyTheyGiveNone) {
  const ArchiveApi* api = archiveApi();
  ASSERT_NE(api, nullptr) << archiveLoadError().toStdString();
  // Looks at the table as a row of pointers, so that a call added later is checked without a
  // change here. This holds as long as ArchiveApi consists of function pointers alone; a member of
  // another kind would break the count and the reading.
  const auto* calls = reinterpret_cast<void* const*>(api);
  for (std::size_t i = 0; i < sizeof(ArchiveApi) / sizeof(void*); ++i) EXPECT_NE(calls[i], nullptr) << i;

  // The helper tries places that give no module; the lambda tells it whether one was opened and
  // passes on the error text.
  vn::test::expectNoModuleFromPlacesWithout(u"libvn_archive.so"_s, [](const QStringList& paths, QString* error) {
    return openArchiveModule(paths, error) != nullptr;
  });
}

// An installed agent is asked about an update only when the offer is newer than what is installed.
TEST_F(NabbitManagerTest, OnlyANewerVersionThanTheInstalledOneIsOfferedAsAnUpdate) {
  writeVersion(programFolder, R"({"version":"1.0.0"})");
  // With the update declined the installed 1.0.0 stays in place, so each round compares against
  // the same version.
  updateAnswer = false;
  // Compared with the installed 1.0.0: "1.0" counts as equal and "0.9.9" as older, so neither is
  // asked about. "1.0.1", "1.10.0" and "2" are newer.
  const struct {
    const char* offered;
    bool asked;
  } cases[] = {{"1.0.0", false}, {"0.9.9", false}, {"1.0", false}, {"1.0.1", true}, {"1.10.0", true}, {"2", true}};
  for (const auto& c : cases) {
    questions.clear();
    VNPublish publish = publishOf(md5Of(packageSource));
    // Both places that carry the number are changed, so the offer does not contradict itself.
    publish.versionno = QString::fromLatin1(c.offered);
    publish.version->versionno = QString::fromLatin1(c.offered);
    offer = publish;
    link->disconnect();  // linked, a request would only show the agent
    vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
    // The size is checked in both directions: a newer version asks exactly once, the others not at
    // all.
    EXPECT_EQ(questions.size(), c.asked ? 1 : 0) << c.offered;
    // Whatever the offer, the agent runs afterwards.
    EXPECT_TRUE(vn::test::waitUntil([&] { return process->isRunning(); })) << c.offered;
    EXPECT_TRUE(downloads.isEmpty()) << c.offered;
  }
  EXPECT_EQ(askedVersions.first(), u"1.0.0"_s);
  EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();
}

// The agent killed as it starts: the user is told, the agent comes back by itself, is linked and
// told who is signed in; the link it then closes is told and made again.
TEST_F(NabbitManagerTest, AnAgentKilledAsItStartsIsToldRestartedAndLinkedAgain) {
  bool killed = false;
  QObject::connect(process.get(), &NabbitProcessManager::stateChanged, [&](NabbitProcessState state) {
    // Acts on the first start only, or the restarted agent would be killed as well. The check of
    // the id matters because kill() with 0 or a negative number addresses a whole process group.
    if (state != NabbitProcessState::running || killed || process->processId() <= 0) return;
    killed = true;
    ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
  });
  vn::test::awaitTask(manager->checkAndRunNabbit(&context), std::chrono::seconds(30));
  // Reaching this message takes the whole recovery: the restart, the new link and the identity
  // sent over it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !requests(u"setup::identity"_s).isEmpty(); }, 20000))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1) << "the killed agent never logged; its restart did";
  ASSERT_FALSE(toasts.isEmpty());
  EXPECT_EQ(toasts.first(), u"PexaNabbit quit unexpectedly and is being restarted"_s);
  EXPECT_TRUE(QFileInfo::exists(programFolder)) << "an agent that ended is no failed run";
  toasts.clear();

  ctl({{u"cmd"_s, u"close"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{u"Connection to PexaNabbit lost, reconnecting..."_s});
  EXPECT_TRUE(vn::test::waitUntil([&] { return link->state() == NabbitWebSocketState::connected; }, 10000));
  // Still one line after the lost link: the connection is made again to the same agent, without
  // another restart.
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);
}

// The uninstall removes only the agent's own folders: with a symbolic link in the place of one of
// them, it is refused and told, and nothing is removed, neither what the link points at nor the rest.
TEST_F(NabbitManagerTest, AnUninstallThroughASymbolicLinkIsRefusedAndLeavesTheLinksTargetAlone) {
  // Each row puts a link in the place of another folder. The agent folder is the parent of the
  // program folder, so links above the program are covered as well.
  const struct {
    const char* name;
    QString linked;  // the folder replaced by a link
  } cases[] = {{"data folder", dataFolder()},
               {"program folder", programFolder},
               {"agent folder", QFileInfo(programFolder).path()},
               {"backup folder", programFolder + u"_last"_s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    const QString victim = temp.filePath(u"victim-"_s + QString::fromLatin1(c.name).replace(u' ', u'-'));
    QDir().mkpath(victim + u"/keep"_s);
    {
      QFile keep(victim + u"/keep/precious.txt"_s);
      ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
      keep.write("precious");
    }
    // The victim holds what the link's place would hold, so the agent still counts as installed.
    if (c.linked == programFolder || c.linked == QFileInfo(programFolder).path()) {
      ASSERT_TRUE(QDir(c.linked).removeRecursively());
      // The program must be found through the link: directly in the victim when the program folder
      // is linked, and under "/Nabbit" when its parent is.
      const QString inside = c.linked == programFolder ? victim : victim + u"/Nabbit"_s;
      QDir().mkpath(inside);
      ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_NABBIT_STANDIN), NabbitProcessManager::getExePath(inside)));
    } else {
      QDir(c.linked).removeRecursively();
      // Only the parent is made, because the link needs its own name free.
      QDir().mkpath(QFileInfo(c.linked).path());
    }
    // Creates the link at c.linked, pointing at the victim.
    ASSERT_TRUE(QFile::link(victim, c.linked));
    // Present in every row, so that the check below can tell that nothing else was removed. In the
    // data folder's own row the path already leads through the link.
    QDir().mkpath(dataFolder());

    vn::test::awaitTask(manager->checkUninstallNabbit(&context), std::chrono::seconds(30));
    ASSERT_EQ(toasts.size(), 1);
    // The message names the path that is a link, so each row proves that its own folder was the
    // reason.
    EXPECT_TRUE(toasts.first().startsWith(u"Uninstall failed. Please try closing the occupying process and try again.\n"
                                          u"Refused to remove the agent's folders: "_s + c.linked + u" is a symbolic link"_s))
        << toasts.first().toStdString();
    EXPECT_TRUE(QFile::exists(victim + u"/keep/precious.txt"_s));
    EXPECT_TRUE(QFileInfo(c.linked).isSymLink());
    // The program and the data are still there, so the refusal came before the first removal and
    // not halfway through.
    EXPECT_TRUE(QFileInfo::exists(NabbitProcessManager::getExePath(programFolder)));
    EXPECT_TRUE(QFileInfo::exists(dataFolder()));
    EXPECT_FALSE(manager->isUninstalling());

    // Put back as a real folder for the next case.
    ASSERT_TRUE(QFile::remove(c.linked));
    if (c.linked == QFileInfo(programFolder).path() || c.linked == programFolder) {
      QDir().mkpath(programFolder);
      // The emptied place gets its program back, or the next row would find no agent installed and
      // never reach the check for links.
      ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_NABBIT_STANDIN), NabbitProcessManager::getExePath(programFolder)));
    }
  }
  // A real data folder is removed whole, and the program folder with it.
  toasts.clear();
  // The counterpart to the rows above: with real folders in every place the same request goes
  // through, so it was the links that stopped it.
  vn::test::awaitTask(manager->checkUninstallNabbit(&context), std::chrono::seconds(30));
  EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(dataFolder()));
  EXPECT_FALSE(QFileInfo::exists(programFolder));
}
