// The main window's table as real sub-window engines reach it through the hub, which stamps the
// sender; the logs and the hub's call and answer logs hold the test secrets only as digests.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "app_main_window_manager.h"
#include "main_engine_e2e_fixture.h"
#include "main_window_dispatch_services.h"
#include "right_bottom_window_y_manager.h"
#include "log_logger.h"
#include "setup_anchor.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "window_identity.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The service's stored credentials in memory, so that the case needs no service.
class CredentialServices final : public MainWindowDispatchServices {
 public:
  QHash<QString, QString> stored;
  std::optional<QString> accountName() override { return u"someone"_s; }
  QCoro::Task<QString> dealCredForSystem(int type, QString account, QString remoteId,
                                         QString password) override {
    const QString key = account + u'/' + remoteId;
    if (type == 0) stored.insert(key, password);
    const QString answer = type == 1 ? stored.value(key) : QString();
    co_return answer;
  }
};

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST_F(MainEngineE2eTest, MainInfoAndTheUnlockPasswordFollowTheHubsSender) {
  const QString sub = QString::number(openSubWindow());
  const CtlResult info = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"getMainInfo"_s});
  ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
  const QJsonObject answer = QJsonDocument::fromJson(info.out.toUtf8()).object();
  for (const QString& key : {u"name"_s, u"clientId"_s, u"userId"_s}) {
    EXPECT_EQ(answer.value(key).toString(u"absent"_s), QString()) << key.toStdString();
  }
  // This PC's ID and the e-mail address are a session's only.
  EXPECT_FALSE(answer.contains(u"email"_s));
  EXPECT_FALSE(answer.contains(u"localFastcode"_s));

  // Signed in from here on, with the service's credentials kept in memory.
  auto credentials = std::make_shared<CredentialServices>();
  MainWindowDispatchServices::install(credentials);
  const QString password = u"Unl0ck-E2e-Secret"_s;
  const QStringList storeIt = {u"invoke"_s, u"--from"_s, sub, u"0"_s, u"autoUnlockPassword"_s,
                               uR"({"type":0,"remoteID":"A","unlockPassword":")"_s + password + uR"("})"_s};
  // Storing is a session window's too.
  EXPECT_EQ(ctl(storeIt).out.trimmed(), u"\"\""_s);
  EXPECT_TRUE(credentials->stored.isEmpty());
  const QStringList readIt = {u"invoke"_s, u"--from"_s, sub, u"0"_s, u"autoUnlockPassword"_s,
                              uR"({"type":1,"remoteID":"A"})"_s};
  // Not a session window: the empty text, and the refusal names the window.
  EXPECT_EQ(ctl(readIt).out.trimmed(), u"\"\""_s);
  ASSERT_TRUE(waitUntil([&] {
    return logLines().join(u'\n').contains(u"refused autoUnlockPassword to window "_s + sub);
  }));
  // A registry entry calling the window a session changes nothing: its kind is what it was
  // started as.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A&pluginType=0"_s, u"windowId"_s, sub,
              u"rootType"_s, u"remote"_s));
  EXPECT_EQ(ctl(readIt).out.trimmed(), u"\"\""_s);
  WindowIdentity::share().assign(sub.toLongLong(), u"remote"_s);
  EXPECT_EQ(ctl(storeIt).out.trimmed(), u"\"\""_s);
  EXPECT_EQ(ctl(readIt).out.trimmed(), u"\""_s + password + u"\""_s);
  // The session window of A reads no other host's password.
  const QString refusal = u"refused autoUnlockPassword to window "_s + sub + u" (type 1)"_s;
  const auto refusals = [&] { return logLines().join(u'\n').count(refusal); };
  const qsizetype before = refusals();
  const QStringList readOther = {u"invoke"_s, u"--from"_s, sub, u"0"_s, u"autoUnlockPassword"_s,
                                 uR"({"type":1,"remoteID":"B"})"_s};
  EXPECT_EQ(ctl(readOther).out.trimmed(), u"\"\""_s);
  EXPECT_TRUE(waitUntil([&] { return refusals() == before + 1; }));

  const QString runtime = qEnvironmentVariable("VN_RUNTIME_DIR");
  const QString calls = readAll(runtime + u"/window-calls.jsonl"_s);
  const QString answers = readAll(runtime + u"/window-answers.jsonl"_s);
  EXPECT_TRUE(calls.contains(u"autoUnlockPassword"_s));
  EXPECT_TRUE(answers.contains(u"sha256:"_s));
  for (const QString& text : {calls, answers, logLines().join(u'\n')}) {
    EXPECT_FALSE(text.contains(password));
  }
  MainWindowDispatchServices::install(nullptr);
}

// The assistant window, admitted by the hub with its own valid secret, tries what an attacker in
// it would: claim to be a session, sign the user in or out, open a session. None of it works, and
// the windows that need them keep their answers.
TEST_F(MainEngineE2eTest, AnAssistantWindowGetsNoSecretsAndNoAccountActs) {
  auto services = std::make_shared<CredentialServices>();
  services->stored.insert(u"someone/A"_s, u"Unl0ck-E2e-Secret"_s);
  MainWindowDispatchServices::install(services);
  const qint64 assistantId = openSubWindow(u"aiConversationList"_s);
  const QString assistant = QString::number(assistantId);
  // The hub told the main window what it started.
  EXPECT_EQ(WindowIdentity::share().kind(assistantId), WindowKind::assistant);
  const QString sessionKey = u"remoteScreen?remoteId=A&pluginType=0"_s;
  const auto invoke = [&](const QString& from, const QString& method, const QString& json) {
    return ctl({u"invoke"_s, u"--from"_s, from, u"0"_s, method, json});
  };
  const QString readPassword = uR"({"type":1,"remoteID":"A"})"_s;

  // A new entry, then its own entry rewritten, both claiming "remote".
  invoke(assistant, u"addOrUpdateMainWindowData"_s,
         uR"({"keyCode":")"_s + sessionKey + uR"(","windowId":")"_s + assistant + uR"(","rootType":"remote"})"_s);
  EXPECT_EQ(invoke(assistant, u"autoUnlockPassword"_s, readPassword).out, u"\"\""_s);
  invoke(assistant, u"addOrUpdateMainWindowData"_s,
         uR"({"keyCode":"aiConversationFloating","windowId":")"_s + assistant + uR"(","rootType":"remote"})"_s);
  EXPECT_EQ(invoke(assistant, u"autoUnlockPassword"_s, readPassword).out, u"\"\""_s);
  EXPECT_EQ(invoke(assistant, u"HostStoreGetSysPassword"_s, uR"({"remoteid":"A"})"_s).out, u"\"\""_s);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"aiConversationFloating"_s)->rootType,
            u"aiConversationList"_s);

  // Account and session acts are refused with their failure answers.
  EXPECT_EQ(invoke(assistant, u"forceLoginAccount"_s, uR"({"data":{},"needRedirect":false})"_s).out,
            u"false"_s);
  EXPECT_EQ(invoke(assistant, u"changeControlOpenFastcodeDesktop"_s,
                   uR"({"fastCode":"123456789","visitCode":"","isChangeControlConnect":true})"_s)
                .out,
            u"null"_s);
  EXPECT_EQ(invoke(assistant, u"methodLoggerPathUpdate"_s, uR"({"loggerPath":"/tmp"})"_s).out, u"null"_s);
  EXPECT_EQ(LogLogger::instance().logPath(), logFolder());
  ASSERT_TRUE(waitUntil([&] {
    const QString lines = logLines().join(u'\n');
    return lines.contains(u"refused forceLoginAccount to window "_s + assistant + u" (assistant)"_s) &&
           lines.contains(u"refused changeControlOpenFastcodeDesktop to window "_s + assistant + u" (assistant)"_s);
  })) << logLines().join(u'\n').toStdString();

  // Every sub-window still gets the account's token and data.
  const QJsonObject info =
      QJsonDocument::fromJson(invoke(assistant, u"getMainInfo"_s, u"{}"_s).out.toUtf8()).object();
  EXPECT_TRUE(info.contains(u"token"_s));
  MainWindowDispatchServices::install(nullptr);
}

// Folder sharing's "go to settings" in a session window asks the main window for its settings:
// the main window's own owner (not a test's) takes it to the folder-mapping place of the remote
// control page, which the settings page scrolls to.
TEST_F(MainEngineE2eTest, TheFolderSettingMessageTakesTheSettingsToTheFolderMappingPlace) {
  MainWindowDispatchServices::install(nullptr);
  QList<SetupAnchor> asked;
  const QString key = u"test-folder-setting-anchor"_s;
  VNEventBus::registerSubscription<SetupLocationEvent>(key, [&asked](const SetupLocationEvent& event) {
    asked.append(event.anchor);
  });
  const QString sub = QString::number(openSubWindow());
  const CtlResult sent = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"toFolderSetting"_s, u"{}"_s});
  EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !asked.isEmpty(); }, 5000)) << "no settings place was asked for";
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().navigation, SetupNavigationHandlerType::control);
  EXPECT_EQ(asked.first().anchor, SetupAnchorNames::folderMapping);
  VNEventBus::unregisterSubscription(key);
}

namespace {

// The lines of the hub's call log for operation `op:<name>` on window `id`, oldest first.
QList<QJsonObject> operationsOn(const QString& runtime, qint64 id, const QString& name) {
  QList<QJsonObject> found;
  for (const QString& line : readAll(runtime + u"/window-calls.jsonl"_s).split(u'\n', Qt::SkipEmptyParts)) {
    const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
    if (call.value(u"method"_s).toString() == u"op:"_s + name && call.value(u"to"_s).toInteger() == id) {
      found.append(call);
    }
  }
  return found;
}

}  // namespace

// Notice windows report their heights to the main window's stack through the hub; the stack moves
// the real windows, as the hub's call log shows, and a move the host fails is printed while the
// windows above still move.
TEST_F(MainEngineE2eTest, TheNoticeStackMovesRealWindowsAndAFailedMoveSparesTheOthers) {
  const QString runtime = qEnvironmentVariable("VN_RUNTIME_DIR");
  QStringList printed;
  setWindowDebugPrinter([&printed](const QString& line) { printed.append(line); });
  // The screen of the stand-in display, so that no window is held under its top edge.
  RightBottomWindowYManager::share().setScreen(800, 40);
  // Notice windows that place nothing of their own (chat windows): only the reports below move them.
  const qint64 first = openSubWindow(u"badgeChat"_s);
  const qint64 second = openSubWindow(u"badgeChat"_s);
  auto report = [&](qint64 id, const QString& keyCode, int height) {
    const QString payload = uR"({"keyCode":")"_s + keyCode + uR"(","subWindowId":")"_s + QString::number(id) +
                            uR"(","height":)"_s + QString::number(height) +
                            uR"(,"width":400,"x":0,"y":0,"isUpdatePosition":true})"_s;
    const CtlResult answer = ctl({u"invoke"_s, u"--from"_s, QString::number(id), u"0"_s,
                                  u"methodRightBottomUpdate"_s, payload});
    EXPECT_EQ(answer.exitCode, 0) << answer.err.toStdString();
  };
  auto margins = [&](qint64 id) {
    QList<int> seen;
    for (const QJsonObject& call : operationsOn(runtime, id, u"setAlignmentPosition"_s)) {
      seen.append(call.value(u"payload"_s).toObject().value(u"v"_s).toInt(-1));
    }
    return seen;
  };
  report(first, u"badgeChangeControlRequest_1"_s, 200);
  report(second, u"badgeChangeControlRequest_2"_s, 170);
  ASSERT_TRUE(waitUntil([&] { return margins(first) == QList<int>{0} && margins(second) == QList<int>{202}; }))
      << margins(first).size() << "," << margins(second).size();
  // The first window's next move fails in the host; the second is still raised over its new height.
  ASSERT_EQ(ctl({u"fail-op"_s, u"setAlignmentPosition"_s, u"1"_s}).exitCode, 0);
  report(first, u"badgeChangeControlRequest_1"_s, 230);
  EXPECT_TRUE(waitUntil([&] { return margins(second) == QList<int>{202, 232}; })) << margins(second).size();
  EXPECT_EQ(margins(first), (QList<int>{0, 0}));  // asked for, and failed in the host
  EXPECT_TRUE(waitUntil([&] { return !printed.filter(u"设置y失败："_s).isEmpty(); }));
  EXPECT_TRUE(printed.filter(u"设置y失败："_s).first().contains(u"scripted failure of setAlignmentPosition"_s))
      << printed.join(u'\n').toStdString();
  // Leaving the stack from the lowest place moves the other window down by its height + 2.
  ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, QString::number(first), u"0"_s, u"methodRightBottomDelete"_s,
                 uR"({"keyCode":"badgeChangeControlRequest_1"})"_s})
                .exitCode,
            0);
  EXPECT_TRUE(waitUntil([&] { return margins(second).size() == 3; }));
  EXPECT_EQ(margins(second).value(2), 0);
  RightBottomWindowYManager::share().resetForTest();
  setWindowDebugPrinter({});
}
