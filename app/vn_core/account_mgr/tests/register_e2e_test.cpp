// Registration, binding, unbinding and the profile update against the stand-in account back end.

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include "account_base_request.h"
#include "account_e2e_fixture.h"
#include "authorize_delete_request.h"
#include "p_http_error.h"
#include "qstring_print.h"
#include "std_auto_register_request.h"
#include "std_token_request.h"
#include "std_token_request_by_we_chat_code.h"
#include "third_party_bind_request.h"
#include "token_interceptor.h"
#include "token_refresh_utils.h"
#include "user_info_update_request.h"
#include "vn_http.h"
#include "vn_register.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

int failingStatus(std::shared_ptr<BaseRequest> request) {
  try {
    fire(std::move(request));
  } catch (const PHttpError& error) {
    return error.code;
  }
  return 0;
}

ThirdPartyAuthorizeBindParams registrationParams(const QString& code) {
  return ThirdPartyAuthorizeBindParams::fromJson(QCborMap{
      {u"account"_s, u""_s},
      {u"accounttype"_s, u"pexk"_s},
      {u"verifytype"_s, u"internal"_s},
      {u"authorize"_s, QCborMap{{u"type"_s, u"huawei"_s}, {u"code"_s, code}, {u"exclusive"_s, false}}}});
}

class FixedTokenSource final : public ITokenAccountSource {
 public:
  QString token;
  QString getToken() override { return token; }
  QCoro::Task<QString> refreshToken() override { co_return QString(); }
};

class RegisterStandinTest : public AccountStandinTest {
 protected:
  void SetUp() override {
    AccountStandinTest::SetUp();
    standin().command({{u"cmd"_s, u"register.set"_s}, {u"form"_s, u"object"_s},
                       {u"account"_s, u"fresh"_s}, {u"skey"_s, u"k-1"_s}});
  }
  bool registerAndSignIn(VNRegister& registration, const QString& code = u"hw-1"_s) {
    return vn::test::awaitTask(registration.registerAndSignIn(registrationParams(code), u"pc"_s));
  }

  void TearDown() override {
    TokenRefreshUtils::setAccountSource(nullptr);
    AccountStandinTest::TearDown();
  }
  // The token interceptor hands out `token` as the signed-in account's.
  void signedIn(const AuthToken& token) {
    tokens.token = token.accessToken();
    TokenRefreshUtils::setAccountSource(&tokens);
    BaseOption option = BaseOption::defaults();
    option.connectionClientFactory = [] { return trustingClient(); };
    option.interceptors = {std::make_shared<TokenInterceptor>(trustingClient())};
    PexaHttp::share().setBaseOption(std::move(option));
  }

  FixedTokenSource tokens;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(T * 1000 + 400);
  vn::toolkit::ScopedTimeSource clockGuard{clock};
};

TEST_F(RegisterStandinTest, EachRequestReachesItsHostWithItsHeadersAndBody) {
  const AuthToken token = issuedToken(u"a"_s);
  const QString appId = AccountBaseRequest::appId();
  UserInfoUpdateParams mobile;
  mobile.type = UserInfoUpdateType::mobile;
  mobile.mobile = u"13800000000"_s;
  auto bind = ThirdPartyAuthorizeBindParams::fromJson(QCborMap{
      {u"accounttype"_s, u"external"_s},
      {u"verifytype"_s, u"identity"_s},
      {u"authorize"_s, QCborMap{{u"type"_s, u"wechat"_s}, {u"code"_s, u"w9"_s}, {u"exclusive"_s, true}}}});
  auto bindRequest = std::make_shared<ThirdPartyBindRequest>(u"client-1"_s, bind, u"vornicpc"_s);
  signedIn(token);

  struct Case {
    const char* name;
    std::shared_ptr<BaseRequest> request;
    QString host, method, path, body, clientId, authorizeApp, contentType;
    int status;
  };
  const Case cases[] = {
      {"register", std::make_shared<StdAutoRegisterRequest>(u"client-1"_s, registrationParams(u"c"_s)),
       u"api"_s, u"POST"_s, u"/users/register"_s,
       uR"({"account":"","authorize":{"exclusive":false,"type":"huawei","code":"c"},)"
       uR"("verifytype":"internal","accounttype":"pexk"})"_s,
       u"client-1"_s, u"vornicpc"_s, u"application/json"_s, 200},
      {"register without client id",
       std::make_shared<StdAutoRegisterRequest>(QString(), registrationParams(u"c"_s)), u"api"_s,
       u"POST"_s, u"/users/register"_s, {}, QString(), u"vornicpc"_s, u"application/json"_s, 200},
      {"bind", bindRequest, u"user"_s, u"POST"_s, u"/users/third-party/authorize/bind"_s,
       uR"({"authorize":{"exclusive":true,"type":"wechat","code":"w9"},"verifytype":"identity",)"
       uR"("accounttype":"external"})"_s,
       u"client-1"_s, u"vornicpc"_s, u"application/json"_s, 204},
      {"profile", std::make_shared<UserInfoUpdateRequest>(token, u"client-1"_s, mobile), u"user"_s,
       u"PUT"_s, u"/users/userinfo/update"_s, uR"({"type":"mobile","mobile":"13800000000"})"_s,
       u"client-1"_s, QString(), u"application/json"_s, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin().clearLog();
    if (!c.body.isEmpty()) {
      EXPECT_EQ(bodyText(*c.request), c.body);
    }
    EXPECT_EQ(fire(c.request).statusCode, c.status);
    const QList<QJsonObject> calls = requests();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.first();
    EXPECT_EQ(call.value(u"host"_s).toString(), c.host);
    EXPECT_EQ(call.value(u"method"_s).toString(), c.method);
    EXPECT_EQ(call.value(u"path"_s).toString(), c.path);
    const QJsonObject headers = call.value(u"headers"_s).toObject();
    EXPECT_EQ(headers.value(u"x-appid"_s).toString(), appId);
    EXPECT_EQ(headers.value(u"x-authorize-app"_s).toString(),
              c.authorizeApp.isEmpty() ? QString() : digest(c.authorizeApp));
    EXPECT_EQ(headers.contains(u"zur-clientid"_s), !c.clientId.isEmpty());
    EXPECT_EQ(headers.value(u"ex-clientid"_s).toString(), c.clientId);
    EXPECT_TRUE(headers.value(u"content-type"_s).toString().startsWith(c.contentType));
  }
}

TEST_F(RegisterStandinTest, UnbindingSendsAFormDeleteWithTheAccountsToken) {
  standin().command({{u"cmd"_s, u"account.addCode"_s}, {u"kind"_s, u"wechat"_s},
                     {u"code"_s, u"w1"_s}, {u"name"_s, u"a"_s}});
  const AuthToken token = issuedToken(u"a"_s);
  auto unbind = std::make_shared<AuthorizeDeleteRequest>(u"wechat"_s);
  signedIn(token);
  EXPECT_EQ(fire(unbind).statusCode, 200);
  const QList<QJsonObject> calls = requestsTo(u"/authorize/wechat"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls.first().value(u"method"_s).toString(), u"DELETE"_s);
  EXPECT_EQ(calls.first().value(u"headers"_s).toObject().value(u"content-type"_s).toString(),
            u"application/x-www-form-urlencoded"_s);
  // The messenger no longer signs this account in.
  EXPECT_EQ(failingStatus(std::make_shared<StdTokenRequestByWeChatCode>(u"w1"_s, u"c"_s, QString())),
            401);
}

TEST_F(RegisterStandinTest, RegistrationSignsTheNewAccountInWithItsInteriorCode) {
  VNRegister registration(QVariantMap{{u"clientId"_s, u"client-1"_s}});
  ASSERT_TRUE(registerAndSignIn(registration));
  EXPECT_FALSE(registration.error().has_value());
  EXPECT_EQ(registration.autoRegisterAccount(), u"fresh"_s);
  EXPECT_EQ(registration.interior().value(u"skey"_s).toString(), u"k-1"_s);
  ASSERT_TRUE(registration.token().has_value());
  EXPECT_EQ(registration.token()->name(), u"fresh"_s);

  const QList<QJsonObject> calls = requests();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].value(u"path"_s).toString(), u"/users/register"_s);
  EXPECT_EQ(calls[1].value(u"path"_s).toString(), u"/authorization"_s);
  const QJsonObject body = QJsonDocument::fromJson(calls[1].value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body.value(u"type"_s).toString(), u"interior"_s);
  EXPECT_EQ(body.value(u"timestamp"_s).toInteger(), T) << "whole seconds";
  EXPECT_EQ(body.value(u"loginname"_s).toString(), u"fresh"_s);
  // The stand-in accepted MD5("1700000000" + "k-1") as the code.
  bool accepted = false;
  for (const QJsonObject& entry : standin().calls()) {
    accepted |= entry.value(u"verdict"_s).toString() == u"interior:ok"_s;
  }
  EXPECT_TRUE(accepted);
}

TEST_F(RegisterStandinTest, AnswersWithoutTheRegistrationObjectEndInARecordedFailure) {
  struct Case {
    QString form;
    int signInStatus;  // of the token request that follows
  };
  for (const Case& c : {Case{u"noObject"_s, 401}, Case{u"created"_s, 401}}) {
    SCOPED_TRACE(c.form.toStdString());
    standin().clearLog();
    standin().command({{u"cmd"_s, u"register.set"_s}, {u"form"_s, c.form}});
    VNRegister registration(QVariantMap{{u"clientId"_s, u"client-1"_s}});
    EXPECT_FALSE(registerAndSignIn(registration));
    EXPECT_EQ(registration.interior().value(u"skey"_s).toString(), QString());
    EXPECT_EQ(registration.autoRegisterAccount(), QString());
    EXPECT_FALSE(registration.token().has_value());
    ASSERT_TRUE(registration.error().has_value());
    EXPECT_EQ(registration.error()->statusCode(), c.signInStatus);
    EXPECT_EQ(registration.error()->desc(), u"lt/authorize_code_invalid"_s);
    // The sign-in still went out, with the empty name.
    EXPECT_EQ(requestsTo(u"/authorization"_s).size(), 1);
  }
}

TEST_F(RegisterStandinTest, ARefusedOrUnreachableRegistrationStopsBeforeTheSignIn) {
  standin().script({{u"path"_s, u"/users/register"_s}, {u"status"_s, 400}, {u"times"_s, 1},
                    {u"body"_s, QJsonObject{{u"error"_s, u"parameter/error"_s}}}});
  VNRegister refused(QVariantMap{});
  EXPECT_FALSE(registerAndSignIn(refused));
  ASSERT_TRUE(refused.error().has_value());
  EXPECT_EQ(refused.error()->desc(), u"parameter/error"_s);
  EXPECT_TRUE(requestsTo(u"/authorization"_s).isEmpty());

  // However often the client retries a dropped connection.
  standin().script({{u"path"_s, u"/users/register"_s}, {u"close"_s, true}, {u"times"_s, -1}});
  VNRegister dropped(QVariantMap{});
  EXPECT_FALSE(registerAndSignIn(dropped));
  EXPECT_TRUE(dropped.error().has_value());
  EXPECT_FALSE(dropped.error()->statusCode().has_value());
  EXPECT_TRUE(requestsTo(u"/authorization"_s).isEmpty());
}

// What any client of the stand-in gets for a request the account back end must refuse.
int rawStatus(const QString& url, const QByteArray& method, const QByteArray& body,
              const QList<std::pair<QByteArray, QByteArray>>& headers, const QString& caPem) {
  QNetworkRequest request{QUrl(url)};
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  QFile ca(caPem);
  ca.open(QIODevice::ReadOnly);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  request.setSslConfiguration(tls);
  QNetworkAccessManager network;
  QNetworkReply* reply = network.sendCustomRequest(request, method, body);
  vn::test::waitUntil([reply] { return reply->isFinished(); }, 10000);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  return status;
}

TEST_F(RegisterStandinTest, TheBackEndRefusesWhatItCannotTakeAndServesTheRegistrationPage) {
  const QByteArray appId = AccountBaseRequest::appId().toUtf8();
  const QByteArray token = issuedToken(u"a"_s).accessToken().toUtf8();
  const QByteArray registration =
      R"({"account":"","authorize":{"exclusive":false,"type":"huawei","code":"c"},"verifytype":"internal"})";
  const QString api = u"https://"_s + standin().authority(u"api"_s);
  const QString user = u"https://"_s + standin().authority(u"user"_s);
  using Headers = QList<std::pair<QByteArray, QByteArray>>;
  const struct {
    const char* name;
    QString url;
    QByteArray method;
    QByteArray body;
    Headers headers;
    int status;
  } cases[] = {
      {"register from this app", api + u"/users/register"_s, "POST", registration,
       {{"X-AppID", appId}, {"x-authorize-app", "vornicpc"}}, 200},
      {"register without app id", api + u"/users/register"_s, "POST", registration,
       {{"x-authorize-app", "vornicpc"}}, 400},
      {"register of another app", api + u"/users/register"_s, "POST", registration,
       {{"X-AppID", appId}, {"x-authorize-app", "other"}}, 400},
      {"register without authorisation type", api + u"/users/register"_s, "POST",
       R"({"authorize":{"code":"c"}})", {{"X-AppID", appId}, {"x-authorize-app", "vornicpc"}}, 400},
      {"register with a body that is not JSON", api + u"/users/register"_s, "POST", "{",
       {{"X-AppID", appId}, {"x-authorize-app", "vornicpc"}}, 400},
      {"bind without token", user + u"/users/third-party/authorize/bind"_s, "POST", registration,
       {{"X-AppID", appId}, {"x-authorize-app", "vornicpc"}}, 401},
      {"profile of an unknown type", user + u"/users/userinfo/update"_s, "PUT", R"({"type":"nick"})",
       {{"X-AppID", appId}, {"Authorization", "Bearer " + token}}, 400},
      {"unbind as JSON", user + u"/authorize/wechat"_s, "DELETE", {},
       {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}}, 415},
      {"unbind without token", user + u"/authorize/wechat"_s, "DELETE", {},
       {{"Content-Type", "application/x-www-form-urlencoded"}}, 401},
      {"registration page", api + u"/register?brand=vorn"_s, "GET", {}, {}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rawStatus(c.url, c.method, c.body, c.headers, standin().caPem()), c.status);
  }
}

}  // namespace
