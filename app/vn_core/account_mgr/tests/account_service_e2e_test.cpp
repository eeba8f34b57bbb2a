#include <QtCore/QDateTime>

#include "account_e2e_fixture.h"
#include "extension_service_on_vn_account.h"
#include "qstring_print.h"
#include "token_interceptor.h"
#include "token_refresh_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

// The signed-in account of the token interceptor; a refresh is only counted.
class CountingTokenSource final : public ITokenAccountSource {
 public:
  QString token;
  int refreshes = 0;
  QString getToken() override { return token; }
  QCoro::Task<QString> refreshToken() override {
    ++refreshes;
    co_return QString();
  }
};

class AccountServiceTest : public AccountStandinTest {
 protected:
  void SetUp() override {
    AccountStandinTest::SetUp();
    ExtensionServiceOnVNAccount::resetLoadRecord();
  }
  void TearDown() override {
    ExtensionServiceOnVNAccount::resetLoadRecord();
    AccountStandinTest::TearDown();
  }

  std::shared_ptr<VNAccount> signedIn(const QString& name) {
    auto account = VNAccount::fromAuth(issuedToken(name), name);
    account->setClientId(u"client-1"_s);
    listeners.append(linkCounting(*account));
    return account;
  }
  bool load(const std::shared_ptr<VNAccount>& account, bool addAccount = false, bool force = false) {
    return vn::test::awaitTask(
        ExtensionServiceOnVNAccount::loadExtensionServiceInfo(account, addAccount, force));
  }
  qsizetype meExtendCalls() const { return requestsTo(u"/console/me-extend"_s).size(); }
  void scriptMeExtend(const QJsonObject& rule) {
    QJsonObject full = rule;
    full.insert(u"path"_s, u"/console/me-extend"_s);
    full.insert(u"times"_s, 1);
    standin().script(full);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(T * 1000);
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  QList<std::shared_ptr<CountingListener>> listeners;
};

TEST_F(AccountServiceTest, ALoadFillsTheMapsAndTellsTheListeners) {
  const auto account = signedIn(u"a"_s);
  ASSERT_TRUE(load(account));
  EXPECT_EQ(listeners.first()->infoCalls, 1);
  EXPECT_EQ(account->nick(), u"nick-a"_s);
  EXPECT_EQ(account->userid(), u"42"_s);
  EXPECT_EQ(account->serviceId(), 1);
  EXPECT_TRUE(account->isPersonal());
  EXPECT_EQ(account->clientapi(), standin().authority(u"api"_s));
  EXPECT_EQ(account->serviceExtMap()->keys().size(), 1);  // only "icon" is left over

  const QJsonObject call = requestsTo(u"/console/me-extend"_s).first();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"ex-clientid"_s).toString(), u"client-1"_s);
  EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"authorization"_s).toString(),
            digest(u"Bearer "_s + account->token()->accessToken()));
}

TEST_F(AccountServiceTest, UnforcedLoadsWithinFiveMinutesSendOneRequest) {
  const auto first = signedIn(u"a"_s);
  addUser(u"b"_s, u"43"_s);
  const auto second = signedIn(u"b"_s);
  ASSERT_TRUE(load(first));
  clock->advance(299'000);
  EXPECT_TRUE(load(second));
  EXPECT_EQ(meExtendCalls(), 1);
  EXPECT_FALSE(second->serviceMap());  // answered from what it holds: nothing yet
  EXPECT_EQ(listeners.last()->infoCalls, 0);

  clock->advance(1'000);
  EXPECT_TRUE(load(second));
  EXPECT_EQ(meExtendCalls(), 2);
  EXPECT_EQ(second->userid(), u"43"_s);

  // Forced loads and loads for an added account always ask.
  EXPECT_TRUE(load(second, false, true));
  EXPECT_TRUE(load(second, true, false));
  EXPECT_EQ(meExtendCalls(), 4);
}

TEST_F(AccountServiceTest, AnAnswerReplacesOnlyTheBlocksItHas) {
  const auto account = signedIn(u"a"_s);
  ASSERT_TRUE(load(account));
  const QCborMap service = *account->serviceMap();

  accountSet({{u"meExtend"_s, QJsonObject{{u"service"_s, QJsonValue::Null},
                                          {u"utils"_s, u"not a map"_s},
                                          {u"icon"_s, u"new.png"_s},
                                          {u"extra"_s, 1}}}});
  ASSERT_TRUE(load(account, false, true));
  EXPECT_EQ(*account->serviceMap(), service);
  EXPECT_TRUE(account->utilsMap()->isEmpty());
  const QCborMap rest = *account->serviceExtMap();
  EXPECT_EQ(rest.value(u"icon"_s).toString(), u"new.png"_s);
  EXPECT_EQ(rest.value(u"extra"_s).toInteger(), 1);
  for (const QString& key : {u"user"_s, u"service"_s, u"utils"_s}) {
    EXPECT_FALSE(rest.contains(key)) << key.toStdString();
  }
  EXPECT_EQ(account->serviceIcon(), u"new.png"_s);
}

TEST_F(AccountServiceTest, AnAnswerThatIsNoObjectFailsAndIsStillReported) {
  const auto account = signedIn(u"a"_s);
  ASSERT_TRUE(load(account));
  const QCborMap user = *account->userMap();
  for (const QJsonValue& body : {QJsonValue(QJsonArray{1, 2}), QJsonValue(u"<html>"_s)}) {
    scriptMeExtend({{u"body"_s, body}});
    EXPECT_FALSE(load(account, false, true));
    EXPECT_EQ(*account->userMap(), user);
  }
  EXPECT_EQ(listeners.first()->infoCalls, 3);
}

TEST_F(AccountServiceTest, FailuresAreLoggedAndNobodyIsTold) {
  const auto account = signedIn(u"a"_s);
  scriptMeExtend({{u"status"_s, 500}, {u"body"_s, QJsonObject{{u"error"_s, u"boom"_s}}}});
  EXPECT_FALSE(load(account, false, true));
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  EXPECT_FALSE(load(account, false, true));

  EXPECT_EQ(listeners.first()->infoCalls, 0);
  EXPECT_FALSE(account->serviceMap());
  EXPECT_EQ(log.matching(u"error:[vn_account_service][loadExtensionServiceInfo] error: "_s).size(), 2);
  EXPECT_FALSE(ExtensionServiceOnVNAccount::hasCalledToday(QString()));
}

TEST_F(AccountServiceTest, AnAddedAccountsTokenIsNeverRefreshed) {
  CountingTokenSource source;
  source.token = jwt(R"({"exp":9999999999})");
  TokenRefreshUtils::setAccountSource(&source);
  BaseOption option = BaseOption::defaults();
  option.connectionClientFactory = [] { return trustingClient(); };
  option.interceptors = {std::make_shared<TokenInterceptor>(trustingClient())};
  PexaHttp::share().setBaseOption(std::move(option));

  // A token the back end never issued is answered 401.
  const auto added = VNAccount::fromAuth(
      AuthToken::fromJson(QVariantMap{{u"access_token"_s, jwt(R"({"uid":"9"})")}}), u"x"_s);
  EXPECT_FALSE(load(added, true, false));
  EXPECT_EQ(source.refreshes, 0);
  EXPECT_TRUE(requestsTo(u"/authorize/refreshing"_s).isEmpty());
  EXPECT_EQ(meExtendCalls(), 1);

  // The signed-in account's load has its token refreshed once on 401.
  EXPECT_FALSE(load(added, false, true));
  EXPECT_EQ(source.refreshes, 1);
  TokenRefreshUtils::setAccountSource(nullptr);
}

TEST_F(AccountServiceTest, WithoutATokenNothingIsSent) {
  EXPECT_FALSE(load(VNAccount::fromAuthCode(u"c"_s), false, true));
  EXPECT_FALSE(load(nullptr));
  EXPECT_EQ(meExtendCalls(), 0);
}

TEST_F(AccountServiceTest, CalledTodayHoldsUntilLocalMidnight) {
  const QDateTime lateEvening(QDate(2024, 3, 14), QTime(23, 58));
  clock->setNowMs(lateEvening.toMSecsSinceEpoch());
  EXPECT_FALSE(ExtensionServiceOnVNAccount::hasCalledToday(QString()));
  ASSERT_TRUE(load(signedIn(u"a"_s)));
  EXPECT_TRUE(ExtensionServiceOnVNAccount::hasCalledToday(QString()));
  EXPECT_TRUE(ExtensionServiceOnVNAccount::hasCalledToday(u"42"_s));
  EXPECT_FALSE(ExtensionServiceOnVNAccount::hasCalledToday(u"43"_s));
  clock->advance(3 * 60'000);
  EXPECT_FALSE(ExtensionServiceOnVNAccount::hasCalledToday(QString()));
}

}  // namespace
