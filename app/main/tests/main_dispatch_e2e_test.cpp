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
#include "log_logger.h"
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
  for (const QString& key : {u"name"_s, u"clientId"_s, u"userId"_s, u"email"_s, u"localFastcode"_s}) {
    EXPECT_EQ(answer.value(key).toString(u"absent"_s), QString()) << key.toStdString();
  }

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
