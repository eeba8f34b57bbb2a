// The signed-in account as a sub-window engine asks the main window for it: the account manager
// signs in on the stand-in back end, the main window's own message table answers through the
// window hub, and a real `app` sub-window engine is the sender (vn-win-ctl speaks for it).

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include "login_app_account.h"
#include "main_table_hub_fixture.h"
#include "rpc_info_report_helper.h"
#include "service_config_file.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class MainInfoE2eTest : public MainTableHubTest {
 protected:
  QJsonObject mainInfo(const QString& from) { return QJsonDocument::fromJson(ask(from, u"getMainInfo"_s).toUtf8()).object(); }
};

TEST_F(MainInfoE2eTest, ASubWindowGetsTheSignedInAccountAndNothingBeforeOrAfter) {
  const QString sub = openSubWindow(u"unknown"_s);
  // Nobody signed in: the account texts are empty, not absent.
  const QJsonObject before = mainInfo(sub);
  for (const QString& key : {u"name"_s, u"userId"_s, u"clientId"_s}) {
    EXPECT_EQ(before.value(key).toString(u"absent"_s), QString()) << key.toStdString();
  }
  EXPECT_EQ(ask(sub, u"getUserid"_s), u"null"_s);

  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));
  ASSERT_TRUE(mgr().clientId().has_value());
  const QString clientId = *mgr().clientId();
  ASSERT_FALSE(clientId.isEmpty());
  const QJsonObject signedIn = mainInfo(sub);
  EXPECT_EQ(signedIn.value(u"name"_s).toString(), u"a"_s);
  EXPECT_EQ(signedIn.value(u"userId"_s).toString(), u"42"_s);
  EXPECT_EQ(signedIn.value(u"clientId"_s).toString(), clientId);
  // The sub-window store's own queries answer the same account.
  EXPECT_EQ(ask(sub, u"getUserid"_s), u"\"42\""_s);
  EXPECT_EQ(ask(sub, u"getClientId"_s), u"\""_s + clientId + u"\""_s);
  EXPECT_EQ(ask(sub, u"accountIsLogined"_s), u"true"_s);

  vn::test::awaitTask(mgr().logout());
  const QJsonObject after = mainInfo(sub);
  for (const QString& key : {u"name"_s, u"userId"_s, u"clientId"_s}) {
    EXPECT_EQ(after.value(key).toString(u"absent"_s), QString()) << key.toStdString();
  }
}

// The reports a sign-in sends the service read the signed-in account: the guard process gets
// this installation's client id, and the client API domain
// is set and kept in the service's configuration.
TEST_F(MainInfoE2eTest, TheServiceIsToldTheSignedInAccountsClientIdAndClientApi) {
  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));
  const QString clientId = mgr().clientId().value_or(QString());
  ASSERT_FALSE(clientId.isEmpty());
  // The reports read the shell's account, which the main window's start-up installs over the
  // account manager.
  LoginAppAccount::installForMainWindow();
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess());
  vn::test::awaitTask(RpcInfoReportHelper::reportClientApi());
  const QString clientApi = mgr().getClientApi().value_or(QString());
  const auto called = [&](const QString& fn, const QString& argument) {
    for (const QJsonObject& call : service->requests()) {
      if (call.value(u"fn"_s).toString() == fn &&
          QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)).contains(argument)) {
        return true;
      }
    }
    return false;
  };
  const auto names = [&] {
    QStringList fns;
    for (const QJsonObject& call : service->requests()) fns << call.value(u"fn"_s).toString();
    return fns.join(u' ').toStdString();
  };
  EXPECT_TRUE(vn::test::waitUntil([&] { return called(u"sendto_wrong_process"_s, clientId); })) << names();
  ASSERT_FALSE(clientApi.isEmpty()) << "the stand-in back end gave the account no client API";
  EXPECT_TRUE(vn::test::waitUntil([&] { return called(u"set_clientapi_domain"_s, clientApi); })) << names();
}

// What each kind of window may reach of the service's configuration and of the account: this PC's
// verification code and its cipher key stay in the main window, whichever window asks, and only
// a session gets this PC's ID and the account's e-mail address. One real engine, admitted by the
// hub with its own secret, speaks for each kind in turn: the main window's record of what it
// started is what decides, so relabelling it is what a forged window would have to achieve.
TEST_F(MainInfoE2eTest, EachWindowKindReachesOnlyItsOwnConfigurationKeysAndAccountFields) {
  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));
  ASSERT_TRUE(setConfigToService(u"encry_pwd"_s, u"base"_s, u"enciphered-code"_s));
  ASSERT_TRUE(setConfigToService(u"encry_password_key"_s, u"base"_s, u"cipher-factor"_s));
  ASSERT_TRUE(setConfigToService(u"gpu_dec"_s, u"base"_s, u"0"_s));
  ASSERT_EQ(getConfigFromService(u"encry_pwd"_s, u"base"_s, QString()), u"enciphered-code"_s)
      << "the main window has no service link";
  const QString sub = openSubWindow(u"unknown"_s);
  const qint64 id = sub.toLongLong();

  struct Kind {
    QString rootType;
    QString name;
  };
  const Kind kinds[] = {{u"remote"_s, u"session"_s},         {u"aiConversationList"_s, u"assistant"_s},
                        {u"webLogin"_s, u"sign-in"_s},       {u"willConnect"_s, u"notice"_s},
                        {u"badgeConnectGroup"_s, u"notice"_s}, {u"unknown"_s, u"other"_s}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.rootType.toStdString());
    WindowIdentity::share().assign(id, kind.rootType);
    const bool session = kind.name == u"session"_s;
    for (const QString& key : {u"encry_pwd"_s, u"encry_password_key"_s, u"fastcode"_s}) {
      log.clear();
      EXPECT_EQ(ask(sub, u"getConfigFromService"_s,
                    uR"({"section":"base","name":")"_s + key + uR"(","szDefault":"fallback"})"_s),
                u"\"fallback\""_s);
      EXPECT_EQ(ask(sub, u"setConfigToService"_s,
                    uR"({"section":"base","name":")"_s + key + uR"(","szValue":"forged"})"_s),
                u"false"_s);
      for (const QString& method : {u"getConfigFromService"_s, u"setConfigToService"_s}) {
        EXPECT_TRUE(vn::test::waitUntil([&] {
          return log.contains(u"[service_config_window_handlers] ["_s + method + u"] refused base/"_s + key +
                              u" to window "_s + sub + u" ("_s + kind.name + u")"_s);
        })) << method.toStdString() << " " << key.toStdString();
      }
    }
    // The hardware-decoding switch is a session's to write, and nobody's to read.
    EXPECT_EQ(ask(sub, u"setConfigToService"_s, uR"({"section":"base","name":"gpu_dec","szValue":"1"})"_s),
              session ? u"true"_s : u"false"_s);
    EXPECT_EQ(ask(sub, u"getConfigFromService"_s, uR"({"section":"base","name":"gpu_dec","szDefault":"x"})"_s),
              u"\"x\""_s);

    const QJsonObject info = mainInfo(sub);
    // Every kind calls the back end itself, so every kind is handed the token.
    EXPECT_TRUE(info.contains(u"token"_s));
    EXPECT_EQ(info.value(u"userId"_s).toString(), u"42"_s);
    EXPECT_EQ(info.contains(u"localFastcode"_s), session);
    EXPECT_EQ(info.contains(u"email"_s), session);
  }
  // Nothing a refused window sent reached the service; the session's switch did.
  EXPECT_EQ(getConfigFromService(u"encry_pwd"_s, u"base"_s, QString()), u"enciphered-code"_s);
  EXPECT_EQ(getConfigFromService(u"encry_password_key"_s, u"base"_s, QString()), u"cipher-factor"_s);
  EXPECT_EQ(getConfigFromService(u"gpu_dec"_s, u"base"_s, QString()), u"1"_s);

  // A window id the main window never started gets nothing of the account at all.
  WindowIdentity::share().forget(id);
  EXPECT_EQ(ask(sub, u"getMainInfo"_s), u"null"_s);
}

}  // namespace
}  // namespace account_test
