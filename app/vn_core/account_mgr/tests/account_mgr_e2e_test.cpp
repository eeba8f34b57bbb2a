// The account manager's sign-in, refusals, refresh and sign-out against the stand-in back end.

#include <QtCore/QJsonDocument>

#include "account_auth_log_observer.h"
#include "account_mgr_fixture.h"
#include "signed_in_account.h"
#include "vn_store.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {

QStringList AccountMgrTest::requestPaths() {
  QStringList paths;
  const QList<QJsonObject> all = requests();
  for (const QJsonObject& call : all) paths << call.value(u"path"_s).toString();
  return paths;
}

namespace {


TEST_F(AccountMgrTest, PasswordSignInLoadsSavesAndBindsOnce) {
  auto listener = std::make_shared<RecordingStateListener>();
  mgr().addWeakListener(listener);
  int completions = 0;
  const bool ok = vn::test::awaitTask(
      mgr().login(VNAccount::fromPwd(u"a"_s, kPassword), [&completions] { ++completions; }));

  ASSERT_TRUE(ok);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(requestPaths(), (QStringList{u"/authorization"_s, u"/console/me-extend"_s}));
  EXPECT_EQ(listener->states, (QList<LoginState>{LoginState::logging, LoginState::success}));
  EXPECT_TRUE(mgr().isLoginSuccess());
  EXPECT_EQ(mgr().getToken(), mgr().authToken()->accessToken());
  EXPECT_EQ(mgr().clientId(), u"cid-1"_s);
  EXPECT_TRUE(observer->events.contains(u"save a login_success auth"_s));
  EXPECT_EQ(vn::test::awaitTask(VNStore::getFinalLoginAccName()), u"a"_s);
  EXPECT_TRUE(vn::test::awaitTask(VNConfig::share().getAutoLogin()));
  EXPECT_TRUE(vn::test::waitUntil([this] { return pushRequests->calls.contains(u"bind"_s); }));
  EXPECT_FALSE(readBase(u"a"_s).isEmpty());
}

TEST_F(AccountMgrTest, EmptyClientIdFailsBeforeAnyRequest) {
  push->store.clear();
  const bool ok = signIn();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(requestPaths().isEmpty());
  EXPECT_EQ(mgr().state(), LoginState::failure);
  EXPECT_FALSE(mgr().error().has_value());
  EXPECT_TRUE(log.contains(u"[vn_account_login] [_login] login failed due to empty client id"_s));
}

TEST_F(AccountMgrTest, EmptyMd5PasswordFailsWithoutRequest) {
  const bool ok = vn::test::awaitTask(mgr().login(VNAccount::fromMd5Pwd(QString(), u"a"_s)));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(requestPaths().isEmpty());
  EXPECT_EQ(mgr().state(), LoginState::failure);
  EXPECT_FALSE(mgr().error().has_value());
}

TEST_F(AccountMgrTest, SecondSignInWhileLoggingIsAnsweredWithoutRequest) {
  auto first = mgr().login(VNAccount::fromPwd(u"a"_s, kPassword));
  ASSERT_EQ(mgr().state(), LoginState::logging);
  EXPECT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));
  EXPECT_FALSE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"b"_s, kPassword))));
  EXPECT_TRUE(vn::test::awaitTask(std::move(first)));
  EXPECT_EQ(requestsTo(u"/authorization"_s).size(), 1);
  EXPECT_EQ(mgr().currentAccount()->name(), u"a"_s);
}

TEST_F(AccountMgrTest, NewDeviceAlertEndsInVerifyError) {
  standin().command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"n"_s}, {u"password"_s, kPassword},
                     {u"userid"_s, u"9"_s}, {u"newDeviceAlert"_s, true}});
  EXPECT_FALSE(signIn(u"n"_s));
  EXPECT_EQ(mgr().state(), LoginState::failure);
  ASSERT_TRUE(mgr().error().has_value());
  EXPECT_EQ(mgr().error()->type(), LoginErrorType::newDeviceVerify);
  EXPECT_EQ(requestPaths(), QStringList{u"/authorization"_s});
}

TEST_F(AccountMgrTest, Status202WithOtherContentIsReadAsToken) {
  standin().script({{u"path"_s, u"/authorization"_s}, {u"status"_s, 202},
                    {u"body"_s, QString::fromUtf8(QJsonDocument(issue(u"a"_s)).toJson())},
                    {u"times"_s, 1}});
  EXPECT_TRUE(signIn());
  EXPECT_FALSE(mgr().error().has_value());
}

TEST_F(AccountMgrTest, WrongPasswordKeepsFailedAccountWithError) {
  EXPECT_FALSE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, u"wrong"_s))));
  EXPECT_EQ(mgr().state(), LoginState::failure);
  ASSERT_TRUE(mgr().error().has_value());
  EXPECT_EQ(mgr().error()->desc(), u"user/wrong_password"_s);
  EXPECT_TRUE(readBase(u"a"_s).isEmpty());
  // A failed account does not block the next sign-in.
  EXPECT_TRUE(signIn());
}

TEST_F(AccountMgrTest, RefreshReplacesTokenAndSaves) {
  ASSERT_TRUE(signIn());
  const QString before = mgr().authToken()->accessToken();
  auto listener = std::make_shared<RecordingStateListener>();
  mgr().addWeakListener(listener);
  const QString next = vn::test::awaitTask(mgr().refreshToken());
  EXPECT_FALSE(next.isEmpty());
  EXPECT_NE(next, before);
  EXPECT_EQ(mgr().authToken()->accessToken(), next);
  EXPECT_TRUE(observer->events.contains(u"save a token_refresh auth"_s));
  EXPECT_GE(listener->infoCount, 1);
}

TEST_F(AccountMgrTest, RefreshWithoutTtlKeepsPreviousLifetimeOnlyWithinThirtyDays) {
  // old = isa0 + 30 days; a refresh issued 1000 s later keeps it, one issued 31 days later
  // falls back to its own isa + 30 days.
  constexpr qint64 kIsa0 = 1'700'000'000;
  constexpr qint64 kThirtyDays = 2'592'000;
  struct Case {
    qint64 refreshIsa;
    qint64 expectedTtl;
  };
  const Case cases[] = {{kIsa0 + 1000, kIsa0 + kThirtyDays},
                        {kIsa0 + kThirtyDays + 86400, kIsa0 + 2 * kThirtyDays + 86400}};
  for (const Case& c : cases) {
    accountSet({{u"isa"_s, kIsa0}, {u"refreshTtl"_s, u"absolute"_s}});
    ASSERT_TRUE(signIn());
    ASSERT_EQ(mgr().authToken()->refreshTtl(), QString::number(kIsa0 + kThirtyDays));
    accountSet({{u"isa"_s, c.refreshIsa}, {u"refreshTtl"_s, u"0"_s}});
    EXPECT_FALSE(vn::test::awaitTask(mgr().refreshToken()).isEmpty());
    EXPECT_EQ(mgr().authToken()->refreshTtl(), QString::number(c.expectedTtl)) << c.refreshIsa;
    vn::test::awaitTask(mgr().logout());
  }
}

TEST_F(AccountMgrTest, RefreshWithNonJwtKeepsTokenAndStartsForcedSignOut) {
  int published = 0;
  registerAccountAuthObserver({[] { VNAccountMgr::share().setState(LoginState::failure); },
                               [&published] { ++published; }});
  ASSERT_TRUE(signIn());
  const AuthToken before = *mgr().authToken();
  accountSet({{u"refreshNonJwt"_s, true}});
  EXPECT_EQ(vn::test::awaitTask(mgr().refreshToken()), QString());
  EXPECT_EQ(mgr().authToken()->accessToken(), before.accessToken());
  EXPECT_EQ(mgr().state(), LoginState::failure);
  EXPECT_EQ(published, 1);
  EXPECT_TRUE(log.contains(u"[AccountAuthLogObserver] invalid refresh token format, publish TokenRefreshLogout"_s));
}

TEST_F(AccountMgrTest, RefreshOnDroppedConnectionStaysSignedIn) {
  ASSERT_TRUE(signIn());
  const AuthToken before = *mgr().authToken();
  standin().script({{u"path"_s, u"/authorize/refreshing"_s}, {u"close"_s, true}});
  EXPECT_EQ(vn::test::awaitTask(mgr().refreshToken()), QString());
  EXPECT_EQ(mgr().authToken()->accessToken(), before.accessToken());
  EXPECT_TRUE(mgr().isLoginSuccess());
}

// A refresh token the back end refused is not offered again: every later refresh fails at once,
// so one refusal makes one sign-out and not one more refused request per waiting call.
TEST_F(AccountMgrTest, ARevokedRefreshTokenIsSentOnce) {
  ASSERT_TRUE(signIn());
  const AuthToken before = *mgr().authToken();
  standin().command({{u"cmd"_s, u"account.revoke"_s}, {u"name"_s, u"a"_s}});
  standin().clearLog();
  EXPECT_EQ(vn::test::awaitTask(mgr().refreshToken()), QString());
  EXPECT_EQ(vn::test::awaitTask(mgr().refreshToken()), QString());
  EXPECT_EQ(requestPaths(), QStringList{u"/authorize/refreshing"_s});
  EXPECT_EQ(mgr().authToken()->accessToken(), before.accessToken());
}

TEST_F(AccountMgrTest, RefreshWithoutAccountReportsEmptyCurrentAccount) {
  EXPECT_EQ(vn::test::awaitTask(mgr().refreshToken()), QString());
  EXPECT_TRUE(observer->events.contains(u"refresh "_s));
  EXPECT_TRUE(requestPaths().isEmpty());
}

TEST_F(AccountMgrTest, LogoutKeepingAuthLeavesBaseFileUntouched) {
  ASSERT_TRUE(signIn());
  StoreIoQueue::share().waitForIdle();
  const QByteArray saved = readBase(u"a"_s);
  auto listener = std::make_shared<RecordingStateListener>();
  mgr().addWeakListener(listener);
  vn::test::awaitTask(mgr().logout({.clearAuth = false}));
  StoreIoQueue::share().waitForIdle();
  ASSERT_TRUE(mgr().currentAccount());
  EXPECT_EQ(mgr().state(), LoginState::logout);
  EXPECT_EQ(readBase(u"a"_s), saved);
  EXPECT_EQ(listener->states, QList<LoginState>{LoginState::logout});
  EXPECT_EQ(vn::test::awaitTask(VNStore::getFinalLoginAccName()), std::nullopt);
  EXPECT_FALSE(mgr().getToken().has_value());
  EXPECT_TRUE(pushRequests->calls.contains(u"unbind"_s));
}

TEST_F(AccountMgrTest, LogoutClearsSavedAuthAndDropsAccount) {
  ASSERT_TRUE(signIn());
  vn::test::awaitTask(mgr().logout());
  StoreIoQueue::share().waitForIdle();
  EXPECT_FALSE(mgr().currentAccount());
  EXPECT_EQ(mgr().state(), LoginState::logout);
  EXPECT_TRUE(observer->events.contains(u"clear a logout_clear_auth"_s));
  const QByteArray base = readBase(u"a"_s);
  EXPECT_FALSE(base.isEmpty());
  EXPECT_FALSE(base.contains("\"auth\""));
}

}  // namespace
}  // namespace account_test

namespace account_test {
namespace {

// The helpers that hand the token and the client API host to other layers: empty values, not
// stale ones, without an account.
TEST_F(AccountMgrTest, TokenMapAndClientApiFollowTheSignedInAccount) {
  const QMap<QString, QString> empty{
      {u"access_token"_s, QString()}, {u"refresh_token"_s, QString()}, {u"expire_time"_s, QString()}};
  EXPECT_EQ(mgr().getTokenMap(), empty);
  EXPECT_EQ(mgr().getClientApi(), std::nullopt);

  ASSERT_TRUE(signIn());
  const AuthToken token = *mgr().authToken();
  const QMap<QString, QString> map = mgr().getTokenMap();
  EXPECT_EQ(map.keys(), empty.keys());
  EXPECT_EQ(map.value(u"access_token"_s), *mgr().getToken());
  EXPECT_FALSE(map.value(u"refresh_token"_s).isEmpty());
  EXPECT_EQ(map.value(u"refresh_token"_s), token.refreshToken());
  EXPECT_EQ(map.value(u"expire_time"_s), token.refreshTtl());
  // The address the stand-in's "utils" names for this account.
  EXPECT_EQ(mgr().getClientApi(), u"127.0.0.1:"_s + QString::number(standin().port(u"api"_s)));

  vn::test::awaitTask(mgr().logout());
  EXPECT_EQ(mgr().getTokenMap(), empty);
}

// The per-account stores (the host store's files) find the account by this name: only while one
// is signed in.
TEST_F(AccountMgrTest, TheSignedInAccountIsNamedToThePerAccountStores) {
  EXPECT_EQ(SignedInAccount::name(), std::nullopt);
  ASSERT_TRUE(signIn());
  ASSERT_NE(mgr().currentAccount(), nullptr);
  EXPECT_EQ(SignedInAccount::name(), mgr().currentAccount()->name());
  EXPECT_FALSE(mgr().currentAccount()->name().isEmpty());
  vn::test::awaitTask(mgr().logout());
  EXPECT_EQ(SignedInAccount::name(), std::nullopt);
}

TEST_F(AccountMgrTest, UpdateNickNameSendsTheNickAndTellsInfoListeners) {
  EXPECT_FALSE(vn::test::awaitTask(mgr().updateNickName(u"n"_s)));  // no account
  ASSERT_TRUE(signIn());
  auto listener = std::make_shared<RecordingStateListener>();
  mgr().addWeakListener(listener);
  const QString userPath = u"/users/"_s + mgr().currentAccount()->userid();

  EXPECT_TRUE(vn::test::awaitTask(mgr().updateNickName(u"Néo"_s)));
  const QList<QJsonObject> sent = requestsTo(userPath);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.at(0).value(u"body"_s).toString().contains(u"Néo"_s)) << sent.at(0).value(u"body"_s).toString().toStdString();
  EXPECT_EQ(mgr().currentAccount()->nick(), u"Néo"_s);
  EXPECT_EQ(listener->infoCount, 1);

  // A refusal leaves the nick and the listeners alone.
  standin().script({{u"path"_s, userPath}, {u"status"_s, 400}, {u"body"_s, u"{\"error\":\"nick\"}"_s}});
  EXPECT_FALSE(vn::test::awaitTask(mgr().updateNickName(u"other"_s)));
  EXPECT_EQ(mgr().currentAccount()->nick(), u"Néo"_s);
  EXPECT_EQ(listener->infoCount, 1);
  EXPECT_TRUE(mgr().isLoginSuccess());
}

// The user id becomes a path segment; one the service reports that is not a plain segment is
// refused before anything is sent, as a failed update, not an escaping exception.
TEST_F(AccountMgrTest, UpdateNickNameWithAnUnusableUserIdFailsWithoutARequest) {
  ASSERT_TRUE(signIn());
  const qsizetype before = requests().size();
  mgr().currentAccount()->setServiceMap(QCborMap{{u"userid"_s, u"../x"_s}});
  EXPECT_FALSE(vn::test::awaitTask(mgr().updateNickName(u"n"_s)));
  EXPECT_EQ(requests().size(), before);
  EXPECT_TRUE(mgr().isLoginSuccess());
}

}  // namespace
}  // namespace account_test
