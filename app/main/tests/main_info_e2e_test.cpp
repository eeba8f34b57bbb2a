// The signed-in account as a sub-window engine asks the main window for it: the account manager
// signs in on the stand-in back end, the main window's own message table answers through the
// window hub, and a real `app` sub-window engine is the sender (vn-win-ctl speaks for it).

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include "login_app_account.h"
#include "main_table_hub_fixture.h"
#include "rpc_info_report_helper.h"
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

}  // namespace
}  // namespace account_test
