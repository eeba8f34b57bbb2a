#include "chain_fixture.h"
#include "interceptor_services.h"
#include "standin_call_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using TokenInterceptorTest = ChainTest;
using vn::backend::StandinCallLog;

QString bearer(const QString& token) { return StandinCallLog::secretDigest(u"Bearer "_s + token); }

TEST_F(TokenInterceptorTest, TheTokenGoesOnlyOnFlaggedCalls) {
  fire(appRequest());
  EXPECT_EQ(callHeaders().last().value(u"authorization"_s).toString(), bearer(account.token));
  auto plain = appRequest();
  plain->token = false;
  fire(plain);
  EXPECT_FALSE(callHeaders().last().contains(u"authorization"_s));
  EXPECT_EQ(account.refreshes, 0);
}

TEST_F(TokenInterceptorTest, TheHelperModeUsesItsOwnLoginToken) {
  InterceptorServices::hooks().isUsbIpHelperMode = [] { return true; };
  InterceptorServices::hooks().usbIpToken = [this] { return tokenExpiringIn(600); };
  fire(appRequest());
  EXPECT_EQ(callHeaders().last().value(u"authorization"_s).toString(), bearer(tokenExpiringIn(600)));
  InterceptorServices::hooks().usbIpToken = [] { return QString(); };
  fire(appRequest());
  EXPECT_FALSE(callHeaders().last().contains(u"authorization"_s));
}

TEST_F(TokenInterceptorTest, ATokenAboutToExpireIsRefreshedFirst) {
  const QString fresh = tokenExpiringIn(7200);
  standin().script({{u"path"_s, u"/oauth/authorize/refreshing"_s},
                    {u"body"_s, QJsonObject{{u"access_token"_s, fresh}}}});
  account.token = tokenExpiringIn(20);
  fire(appRequest(u"/call"_s));
  const auto calls = standin().calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls.at(0).value(u"path"_s).toString(), u"/oauth/authorize/refreshing"_s);
  EXPECT_EQ(calls.at(1).value(u"path"_s).toString(), u"/call"_s);
  EXPECT_EQ(calls.at(1).value(u"headers"_s).toObject().value(u"authorization"_s).toString(),
            bearer(fresh));
  EXPECT_FALSE(log.matching(u"[token_interceptor] [onRequest] url: /call"_s).isEmpty());

  // With the refresh forbidden the old token goes as it is.
  standin().clearLog();
  auto forbidden = appRequest(u"/as-is"_s);
  forbidden->forbidRefresh = true;
  fire(forbidden);
  EXPECT_EQ(standin().calls().size(), 1);
  EXPECT_EQ(callHeaders().last().value(u"authorization"_s).toString(), bearer(account.token));
}

TEST_F(TokenInterceptorTest, ARefusedRefreshEndsTheCallBeforeSending) {
  standin().script({{u"path"_s, u"/oauth/authorize/refreshing"_s}, {u"status"_s, 500}});
  account.token = tokenExpiringIn(5);
  const PHttpError error = fireFailing(appRequest(u"/never"_s));
  EXPECT_EQ(error.code, -1);
  EXPECT_EQ(error.message, u"Refresh token failed"_s);
  for (const QJsonObject& call : standin().calls()) {
    EXPECT_NE(call.value(u"path"_s).toString(), u"/never"_s);
  }
}

TEST_F(TokenInterceptorTest, A401GetsOneRefreshAndOneRepeat) {
  const QString fresh = tokenExpiringIn(7200);
  standin().script({{u"path"_s, u"/oauth/authorize/refreshing"_s},
                    {u"body"_s, QJsonObject{{u"access_token"_s, fresh}}}});
  standin().script({{u"path"_s, u"/guarded"_s}, {u"status"_s, 401}, {u"times"_s, 1}});
  EXPECT_EQ(fire(appRequest(u"/guarded"_s)).statusCode, 200);
  QStringList paths;
  for (const QJsonObject& call : standin().calls()) {
    paths << call.value(u"path"_s).toString();
  }
  EXPECT_EQ(paths, (QStringList{u"/guarded"_s, u"/oauth/authorize/refreshing"_s, u"/guarded"_s}));
  EXPECT_EQ(callHeaders().last().value(u"authorization"_s).toString(), bearer(fresh));
  EXPECT_EQ(account.refreshes, 1);
}

TEST_F(TokenInterceptorTest, ASecond401ReachesTheCallerAsTheFirst) {
  // Rules answer newest first: the first answer comes from the rule scripted last.
  standin().script({{u"path"_s, u"/guarded"_s},
                    {u"status"_s, 401},
                    {u"body"_s, QJsonObject{{u"n"_s, u"second"_s}}}});
  standin().script({{u"path"_s, u"/guarded"_s},
                    {u"status"_s, 401},
                    {u"body"_s, QJsonObject{{u"n"_s, u"first"_s}}},
                    {u"times"_s, 1}});
  const PHttpError error = fireFailing(appRequest(u"/guarded"_s));
  EXPECT_EQ(error.code, 401);
  EXPECT_EQ(error.response()->data.toMap().value(u"n"_s).toString(), u"first"_s);
  EXPECT_EQ(account.refreshes, 1);
  EXPECT_EQ(standin().calls().size(), 3);  // call, refresh, one repeat
}

TEST_F(TokenInterceptorTest, ARefusedRefreshCallSignsOutOnce) {
  standin().script({{u"path"_s, u"/oauth/authorize/refreshing"_s},
                    {u"status"_s, 401},
                    {u"body"_s, QJsonObject{{u"error"_s, u"expired"_s}}}});
  auto refresh = appRequest(u"/oauth/authorize/refreshing"_s);
  refresh->method = HttpMethod::post;
  refresh->token = false;
  EXPECT_EQ(fireFailing(refresh).code, 401);
  EXPECT_EQ(countLogouts(), 1);
  EXPECT_EQ(loginFailures, 1);
  EXPECT_EQ(log.matching(u"error:[token_interceptor] [onError] Token expired response {\"error\":\"expired\"}"_s).size(), 1);
}

// Only a refusal of the grant itself ends the sign-in, and it is never retried; a server error or
// another bad request leaves the account signed in for a later refresh.
TEST_F(TokenInterceptorTest, ARefusedGrantSignsOutAtOnceAndOtherFailuresDoNot) {
  struct Case {
    const char* name;
    int status;
    QJsonValue body;
    bool signsOut;
  };
  const Case cases[] = {
      {"401", 401, QJsonObject{{u"error"_s, u"lt/refresh_token_invalid"_s}}, true},
      {"400 invalid_grant", 400, QJsonObject{{u"error"_s, u"invalid_grant"_s}}, true},
      {"400 other", 400, QJsonObject{{u"error"_s, u"invalid_request"_s}}, false},
      {"400 text", 400, u"invalid_grant"_s, false},
      {"500", 500, QJsonObject{{u"error"_s, u"invalid_grant"_s}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin().reset();
    standin().clearLog();
    standin().script({{u"path"_s, u"/oauth/authorize/refreshing"_s},
                      {u"status"_s, c.status},
                      {u"body"_s, c.body}});
    const int logoutsBefore = countLogouts();
    const int failuresBefore = loginFailures;
    auto refresh = appRequest(u"/oauth/authorize/refreshing"_s);
    refresh->method = HttpMethod::post;
    refresh->token = false;
    refresh->moreExtra = {{u"supportRetry"_s, true}};
    EXPECT_EQ(fireFailing(refresh).code, c.status);
    EXPECT_EQ(standin().calls().size(), 1);  // never asked twice
    EXPECT_EQ(countLogouts() - logoutsBefore, c.signsOut ? 1 : 0);
    EXPECT_EQ(loginFailures - failuresBefore, c.signsOut ? 1 : 0);
  }
}

TEST_F(TokenInterceptorTest, RetriesWaitOneToEightSecondsThenFail) {
  // Another loopback address than the standard host's, so that no rewrite applies.
  VNHttpConfig::setBaseUrl(HostType::vnApi, u"127.0.0.2:"_s + QString::number(deadPort));
  auto call = appRequest(u"/flaky"_s);
  call->moreExtra = {{u"supportRetry"_s, true}};
  const qint64 start = manual->monotonicMs();
  const PHttpError error = fireFailingAdvancingTime(call, 500);
  EXPECT_EQ(error.code, -1);
  EXPECT_EQ(log.matching(u"[token_interceptor] [onError] will be retry"_s).size(), 9);
  QStringList waits;
  for (const QString& line : log.matching(u"[token_interceptor] [onError] retry after"_s)) {
    waits << line.section(u"retry after "_s, 1);
  }
  EXPECT_EQ(waits, (QStringList{u"1 s"_s, u"2 s"_s, u"3 s"_s, u"4 s"_s, u"5 s"_s, u"6 s"_s,
                                u"7 s"_s, u"8 s"_s}));
  EXPECT_GE(manual->monotonicMs() - start, 36'000);
  EXPECT_LT(manual->monotonicMs() - start, 36'000 + 9 * 500);
  // A retried failure is reported once, by the API interceptor, after the last attempt.
  EXPECT_EQ(countNetworkFailures(), 1);
}

}  // namespace
