// The web sign-in address and the completion of a web sign-in, against the stand-in back end.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <functional>

#include "manual_time_source.h"
#include "wait_until.h"

#include "region_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;
using region_test::ApiManagerE2eTest;
using vn::test::awaitTask;

namespace {

class WebLoginE2eTest : public ApiManagerE2eTest {
 protected:
  // The decoded JSON text of the address's state value; empty when the address has another form.
  QString stateText(const QString& url) {
    const QString prefix = u"https://"_s + standin().authority(u"api"_s) +
                           u"/global/login/oauth?redirect_uri=x-vn-tarvel-auth%3A%2F%2Foauth&state="_s;
    if (!url.startsWith(prefix)) return {};
    const QByteArray encoded = url.mid(prefix.size()).toLatin1();
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(encoded)));
  }
  void expectFailedSignIn(const std::string& what) {
    EXPECT_TRUE(ApiManager::showLoginErrorNotifier().value()) << what;
    EXPECT_FALSE(ApiManager::isLoggingInNotifier().value()) << what;
    EXPECT_TRUE(account->events.isEmpty()) << what;
    EXPECT_TRUE(environment->storedAutoLogins.isEmpty()) << what;
  }
};

TEST_F(WebLoginE2eTest, TheAddressCarriesThePassportHostAndAnEncodedState) {
  const QString url = awaitTask(ApiManager::getCurrentWebLoginUrl());
  const QString state = stateText(url);
  static const QRegularExpression shape(
      uR"re(^\{"device_id":"push-client-1","user_agent":"Vornic/1\.0 \(test\)",)re"
      uR"re("auth_source":"desktop","region":"global","nonce":"[a-zA-Z0-9]{10}"\}$)re"_s);
  EXPECT_TRUE(shape.match(state).hasMatch()) << url.toStdString() << " / " << state.toStdString();
  // Percent-encoded Base64: no "+", "/" or "=" left in the address.
  EXPECT_FALSE(url.section(u"&state="_s, 1).contains(QRegularExpression(u"[+/=]"_s)));

  // Kept for the process; getWebLoginUrl builds a new one each time.
  EXPECT_EQ(awaitTask(ApiManager::getCurrentWebLoginUrl()), url);
  EXPECT_NE(awaitTask(ApiManager::getWebLoginUrl()), url);
}

TEST_F(WebLoginE2eTest, TheClientIdComesFromTheHelperRecordThePushIdentityOrTheAccount) {
  struct Case {
    bool helperMode;
    std::optional<QString> pushId;
    QString accountId;
    QString expected;  // empty: no address
  };
  const Case cases[] = {
      {true, u"push"_s, u"acct"_s, u"helper"_s},
      {false, u"push"_s, u"acct"_s, u"push"_s},
      {false, u""_s, u"acct"_s, u"acct"_s},
      {false, std::nullopt, u"acct"_s, u"acct"_s},
      {false, std::nullopt, u""_s, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    environment->helperMode = c.helperMode;
    environment->helperClientId = u"helper"_s;
    environment->pushId = c.pushId;
    environment->accountId = c.accountId;
    const QString url = awaitTask(ApiManager::getWebLoginUrl());
    if (c.expected.isEmpty()) {
      EXPECT_EQ(url, QString());
      EXPECT_FALSE(log.matching(u"[getWebLoginUrl] clientId is empty!"_s).isEmpty());
    } else {
      const QJsonObject state = QJsonDocument::fromJson(stateText(url).toUtf8()).object();
      EXPECT_EQ(state.value(u"device_id"_s).toString(), c.expected) << url.toStdString();
    }
  }
}

TEST_F(WebLoginE2eTest, WithoutARegionThereIsNoAddressAndTheNextCallTriesAgain) {
  scriptRegion(QJsonObject(), 500);
  EXPECT_EQ(awaitTask(ApiManager::getCurrentWebLoginUrl()), QString());
  EXPECT_FALSE(log.matching(u"[getWebLoginUrl] country or url is empty!"_s).isEmpty());
  EXPECT_FALSE(stateText(awaitTask(ApiManager::getCurrentWebLoginUrl())).isEmpty());
}

TEST_F(WebLoginE2eTest, ACallbackExchangesTheCodeAndSignsTheAccountIn) {
  PexaHttp::share().baseOption().interceptors.push_back(logInterceptor());
  awaitTask(ApiManager::init());
  environment->changes.clear();
  log.clear();

  ApiManager::rememberSignInState(u"s-1"_s);
  awaitTask(ApiManager::handleWebLoginCallback(u"code=abc,auth_server=srv%2Fa,state=s-1"_s));

  const QList<QJsonObject> grants = requestsTo(u"/oauth2/authorize"_s);
  ASSERT_EQ(grants.size(), 1);
  EXPECT_EQ(grants[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(grants[0].value(u"query"_s).toString(), QString());
  const QJsonObject headers = grants[0].value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"ex-clientid"_s).toString(), u"push-client-1"_s);
  EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/json"_s);
  const QJsonObject body =
      QJsonDocument::fromJson(grants[0].value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body.value(u"type"_s).toString(), u"authorization_code"_s);
  // Decoded before it was sent; the stand-in logs every "auth" name as a digest.
  EXPECT_EQ(body.value(u"auth_server"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash("srv/a", QCryptographicHash::Sha256).toHex()));
  // The stand-in logs the grant code only as a digest; its verdict below shows it read "abc".
  EXPECT_EQ(body.value(u"authorization_code"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(
                                R"({"provider":"pexa","code":"abc"})", QCryptographicHash::Sha256)
                                .toHex()));
  EXPECT_EQ(body.value(u"mac"_s).toString(), u"00-11-22-33-44-55"_s);
  EXPECT_EQ(body.value(u"terminal_name"_s).toString(), u"test-pc"_s);
  EXPECT_EQ(verdicts(u"oauth2/authorize"_s, u"grant"_s), QStringList{u"valid"_s});

  const QString host = standin().authority(u"api"_s);
  EXPECT_EQ(environment->changes, QStringList{u"notify:"_s + QStringList(5, host).join(u',')});
  ASSERT_EQ(account->logins.size(), 1);
  EXPECT_EQ(account->logins[0].second, u"web.user@vornic.test"_s);
  EXPECT_EQ(account->logins[0].first.refreshToken(), u"standin-web-refresh-token"_s);
  EXPECT_EQ(account->logins[0].first.name(), u"web.user@vornic.test"_s);
  // The relative lifetime of the answer counts from the token's issue time.
  const AuthToken& signedIn = account->logins[0].first;
  EXPECT_EQ(signedIn.refreshTtl(), QString::number(signedIn.issuedAt() + 2592000));
  EXPECT_GT(signedIn.issuedAt(), 0);
  EXPECT_EQ(environment->storedAutoLogins,
            (QList<std::pair<bool, QString>>{{true, u"web.user@vornic.test"_s}}));
  EXPECT_EQ(account->events, (QList<std::pair<bool, bool>>{{true, true}}));
  EXPECT_FALSE(ApiManager::isLoggingInNotifier().value());
  EXPECT_FALSE(ApiManager::showLoginErrorNotifier().value());

  EXPECT_FALSE(log.matching(u"parseQuery rawArgs code=***,auth_server=srv%2Fa"_s).isEmpty())
      << log.lines().join(u'\n').toStdString();
  EXPECT_FALSE(log.matching(u"[log_interceptor] [onResponse]"_s).isEmpty());
  EXPECT_EQ(log.matching(u"abc"_s), QStringList());
  EXPECT_EQ(log.matching(account->logins[0].first.accessToken()), QStringList());
}

TEST_F(WebLoginE2eTest, EveryFailureEndsWithTheErrorShownAndNoSignIn) {
  struct Case {
    std::string what;
    QString callback;
    std::function<void(WebLoginE2eTest&)> prepare;
    QString logLine;
    bool grantRequested;
  };
  const QJsonObject noClientApi = regionAnswer(u"clientapi"_s);
  const Case cases[] = {
      {"no code", u"x-vn-tarvel-auth://oauth?auth_server=srv"_s, {},
       u"parseQuery failed: code is empty"_s, false},
      {"no server", u"code=abc"_s, {}, u"parseQuery failed: authServer is empty"_s, false},
      {"no region", u"code=abc,auth_server=srv"_s,
       [](WebLoginE2eTest& t) { t.scriptRegion(QJsonObject(), 500); },
       u"handleWebLoginCallback failed: regionConfig is null"_s, false},
      {"no client api", u"code=abc,auth_server=srv"_s,
       [noClientApi](WebLoginE2eTest& t) { t.scriptRegion(noClientApi); },
       u"getGrantToken failed: clientApi is empty"_s, false},
      {"refused", u"code=abc,auth_server=srv"_s,
       [](WebLoginE2eTest& t) {
         t.standin().script({{u"path"_s, u"/oauth2/authorize"_s}, {u"status"_s, 401},
                             {u"body"_s, QJsonObject{{u"error"_s, u"bad code"_s}}}});
       },
       u"getGrantToken error "_s, true},
      {"not json", u"code=abc,auth_server=srv"_s,
       [](WebLoginE2eTest& t) {
         t.standin().script({{u"path"_s, u"/oauth2/authorize"_s}, {u"body"_s, u"<html>"_s}});
       },
       u"token answer is not a JSON object"_s, true},
      {"account refuses", u"code=abc,auth_server=srv"_s,
       [](WebLoginE2eTest& t) { t.account->answer = false; }, {}, true},
      {"no account", u"code=abc,auth_server=srv"_s,
       [](WebLoginE2eTest&) { ApiManager::setWebLoginAccount(nullptr); },
       u"no account manager attached"_s, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.prepare) c.prepare(*this);
    ApiManager::showLoginErrorNotifier().setValue(true);
    ApiManager::rememberSignInState(u"s-1"_s);
    awaitTask(ApiManager::handleWebLoginCallback(c.callback + (c.callback.contains(u'?') ? u"&"_s : u","_s) + u"state=s-1"_s));
    expectFailedSignIn(c.what);
    EXPECT_EQ(requestsTo(u"/oauth2/authorize"_s).size(), c.grantRequested ? 1 : 0) << c.what;
    if (!c.logLine.isEmpty()) {
      EXPECT_FALSE(log.matching(c.logLine).isEmpty()) << c.what;
    }
    EXPECT_EQ(log.matching(u"abc"_s), QStringList()) << c.what;
  }
}

TEST_F(WebLoginE2eTest, ARefusedGrantLogsTheStatusCode) {
  standin().script({{u"path"_s, u"/oauth2/authorize"_s}, {u"status"_s, 403}});
  ApiManager::rememberSignInState(u"s-1"_s);
  awaitTask(ApiManager::handleWebLoginCallback(u"code=abc,auth_server=srv,state=s-1"_s));
  EXPECT_FALSE(log.matching(u", code 403"_s).isEmpty()) << log.lines().join(u'\n').toStdString();
}

// A code is exchanged only when its state is one of a sign-in started here, within 10 minutes,
// once: otherwise nothing goes to the back end and the user stays as they were.
TEST_F(WebLoginE2eTest, ACodeWithoutTheStateOfASignInStartedHereIsRefused) {
  struct Case {
    std::string what;
    QString callback;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"no state", u"x-vn-tarvel-auth://oauth?code=abc&auth_server=srv"_s, {}},
      {"no sign-in started", u"x-vn-tarvel-auth://oauth?code=abc&auth_server=srv&state=forged"_s, {}},
      {"another state", u"code=abc,auth_server=srv,state=forged"_s,
       [] { ApiManager::rememberSignInState(u"started"_s); }},
      {"run out", u"code=abc,auth_server=srv,state=started"_s,
       [] {
         // Started just over 10 minutes ago.
         auto past = std::make_shared<vn::toolkit::ManualTimeSource>(
             QDateTime::currentMSecsSinceEpoch() - ApiManager::kSignInStateLifetimeMs - 1000);
         const vn::toolkit::ScopedTimeSource then(past);
         ApiManager::rememberSignInState(u"started"_s);
       }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.prepare) c.prepare();
    log.clear();
    awaitTask(ApiManager::handleWebLoginCallback(c.callback));
    EXPECT_TRUE(requestsTo(u"/oauth2/authorize"_s).isEmpty()) << c.what;
    EXPECT_TRUE(account->logins.isEmpty()) << c.what;
    EXPECT_FALSE(ApiManager::isLoggingInNotifier().value()) << c.what;
    EXPECT_FALSE(ApiManager::showLoginErrorNotifier().value()) << c.what;
    EXPECT_FALSE(log.matching(u"refused a sign-in code: its state matches no sign-in started here"_s).isEmpty())
        << c.what;
    EXPECT_EQ(log.matching(u"abc"_s), QStringList()) << c.what;
  }
}

// The app's own sign-in: the address it hands out goes to the passport's sign-in page, which sends
// the browser back with a code and the same state; that code signs in, and only once.
TEST_F(WebLoginE2eTest, ASignInStartedHereCompletesThroughTheSignInPage) {
  const QString address = awaitTask(ApiManager::getCurrentWebLoginUrl());
  ASSERT_FALSE(address.isEmpty());
  // The browser's part: one request to the page, its redirect not followed.
  QNetworkAccessManager browser;
  QNetworkRequest pageRequest{QUrl(address)};
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(testCaPem()));
  pageRequest.setSslConfiguration(tls);
  pageRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  std::unique_ptr<QNetworkReply> reply(browser.get(pageRequest));
  ASSERT_TRUE(vn::test::waitUntil([&] { return reply->isFinished(); }, 10000));
  const QString back = QString::fromUtf8(reply->rawHeader("Location"));
  ASSERT_TRUE(back.startsWith(u"x-vn-tarvel-auth://oauth?"_s))
      << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << " " << back.toStdString();

  awaitTask(ApiManager::handleWebLoginCallback(back));
  EXPECT_EQ(verdicts(u"oauth2/authorize"_s, u"grant"_s), QStringList{u"valid"_s});
  ASSERT_EQ(account->logins.size(), 1);
  // The same code and state a second time: the state was used up.
  awaitTask(ApiManager::handleWebLoginCallback(back));
  EXPECT_EQ(requestsTo(u"/oauth2/authorize"_s).size(), 1);
  EXPECT_EQ(account->logins.size(), 1);
}

}  // namespace
