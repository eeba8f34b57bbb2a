#include <QtCore/QCryptographicHash>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <stdexcept>

#include "account_base_request.h"
#include "account_e2e_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "login_error.h"
#include "login_error_tips.h"
#include "p_http_error.h"
#include "qstring_print.h"
#include "std_token_request.h"
#include "std_token_request_by_code.h"
#include "std_token_request_by_we_chat_code.h"
#include "token_refresh_request.h"
#include "update_account_request.h"
#include "vn_account_detail_request.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

// The failure of a request the back end refuses.
PHttpError fireFailing(std::shared_ptr<BaseRequest> request) {
  try {
    fire(std::move(request));
  } catch (const PHttpError& error) {
    return error;
  }
  ADD_FAILURE() << "the request did not fail";
  return {0, {}, std::shared_ptr<BaseRequest>()};
}

QString md5(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

using AccountRequestsTest = AccountStandinTest;

// What each request sends, byte for byte, and what the back end received.
TEST_F(AccountRequestsTest, EachRequestReachesItsHostWithItsHeadersAndBody) {
  standin().command({{u"cmd"_s, u"account.addCode"_s}, {u"kind"_s, u"external"_s},
                     {u"code"_s, u"c1"_s}, {u"name"_s, u"a"_s}});
  standin().command({{u"cmd"_s, u"account.addCode"_s}, {u"kind"_s, u"wechat"_s},
                     {u"code"_s, u"w1"_s}, {u"name"_s, u"a"_s}});
  standin().command({{u"cmd"_s, u"account.addInterior"_s}, {u"name"_s, u"a"_s}, {u"skey"_s, u"k"_s}});
  const AuthToken token = issuedToken(u"a"_s);
  const QString interiorCode = md5(QString::number(T) + u"k"_s);
  const QString appId = AccountBaseRequest::appId();
  ASSERT_EQ(appId.size(), 20);

  struct Case {
    const char* name;
    std::shared_ptr<BaseRequest> request;
    QString host;  // the stand-in's listener
    QString method;
    QString path;
    QString query;
    QString body;  // as sent
    QString clientId;
    bool bearer;
    QCborMap extra;
  };
  const Case cases[] = {
      {"password", std::make_shared<StdTokenRequest>(u"a"_s, kPasswordMd5, u"client-1"_s, QString()),
       u"api"_s, u"POST"_s, u"/authorization"_s, {},
       uR"({"loginname":"a","ismd5":true,"password":")"_s + kPasswordMd5 +
           uR"(","terminal_name":""})"_s,
       u"client-1"_s, false, {}},
      {"password without client id",
       std::make_shared<StdTokenRequest>(u"a"_s, kPasswordMd5, QString(), u"pc"_s), u"api"_s,
       u"POST"_s, u"/authorization"_s, {},
       uR"({"loginname":"a","ismd5":true,"password":")"_s + kPasswordMd5 +
           uR"(","terminal_name":"pc"})"_s,
       QString(), false, {}},
      {"external code",
       StdTokenRequestByCode::external(QCborMap{{u"code"_s, u"c1"_s}, {u"type"_s, u"huawei"_s}},
                                       u"client-1"_s, u"pc"_s),
       u"api"_s, u"POST"_s, u"/authorization"_s, {},
       uR"({"authorize":{"code":"c1","type":"huawei"},"fromType":null,"isEnt":null,"ismd5":null,)"
       uR"("code":null,"loginBody":null,"loginname":null,"mac":null,"memo":null,"password":null,)"
       uR"("terminal_name":"pc","type":"external","timestamp":null})"_s,
       u"client-1"_s, false, {}},
      {"interior code",
       StdTokenRequestByCode::interior(interiorCode, T, u"a"_s, u"client-1"_s, u"pc"_s), u"api"_s,
       u"POST"_s, u"/authorization"_s, {},
       uR"({"authorize":null,"fromType":null,"isEnt":null,"ismd5":null,"code":")"_s + interiorCode +
           uR"(","loginBody":null,"loginname":"a","mac":null,"memo":null,"password":null,)"
           uR"("terminal_name":"pc","type":"interior","timestamp":1700000000})"_s,
       u"client-1"_s, false, {}},
      {"messenger without terminal",
       std::make_shared<StdTokenRequestByWeChatCode>(u"w1"_s, u"client-1"_s, QString()), u"api"_s,
       u"POST"_s, u"/authorization"_s, {},
       uR"({"type":"external","authorize":{"type":"wechat","code":"w1"}})"_s, u"client-1"_s, false,
       {}},
      {"messenger with terminal",
       std::make_shared<StdTokenRequestByWeChatCode>(u"w1"_s, u"client-1"_s, u"pc"_s), u"api"_s,
       u"POST"_s, u"/authorization"_s, {},
       uR"({"type":"external","authorize":{"type":"wechat","code":"w1"},"terminal_name":"pc"})"_s,
       u"client-1"_s, false, {}},
      {"refresh", std::make_shared<TokenRefreshRequest>(token, u"client-1"_s), u"token"_s,
       u"POST"_s, u"/authorize/refreshing"_s, {},
       uR"({"access_token":")"_s + token.accessToken() + uR"(","refresh_token":")"_s +
           token.refreshToken() + uR"("})"_s,
       u"client-1"_s, true, QCborMap{{u"supportRetry"_s, true}}},
      {"detail", std::make_shared<VNAccountDetailRequest>(token, u"client-1"_s), u"passport"_s,
       u"GET"_s, u"/passport/me"_s, u"clientid=52374&customizeid=&lang=zh_CN&_format=json"_s,
       QString(), u"client-1"_s, true, QCborMap{{u"accessTokenSupport"_s, true}}},
      {"update", std::make_shared<UpdateAccountRequest>(token, u"client-1"_s, u"42"_s, u"n"_s),
       u"user"_s, u"PUT"_s, u"/users/42"_s, {}, uR"({"nick":"n"})"_s, u"client-1"_s, true,
       QCborMap{{u"accessTokenSupport"_s, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin().clearLog();
    EXPECT_EQ(bodyText(*c.request), c.body);
    EXPECT_EQ(c.request->extraMap(), c.extra);
    const PHttpResponse response = fire(c.request);
    EXPECT_EQ(response.statusCode, 200);

    const QList<QJsonObject> calls = requests();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.first();
    EXPECT_EQ(call.value(u"host"_s).toString(), c.host);
    EXPECT_EQ(call.value(u"method"_s).toString(), c.method);
    EXPECT_EQ(call.value(u"path"_s).toString(), c.path);
    EXPECT_EQ(call.value(u"query"_s).toString(), c.query);
    const QJsonObject headers = call.value(u"headers"_s).toObject();
    EXPECT_EQ(headers.value(u"x-appid"_s).toString(), appId);
    EXPECT_EQ(headers.value(u"zur-clientid"_s).toString(), c.clientId);
    EXPECT_EQ(headers.value(u"ex-clientid"_s).toString(), c.clientId);
    EXPECT_EQ(headers.contains(u"zur-clientid"_s), !c.clientId.isEmpty());
    EXPECT_EQ(headers.contains(u"ex-clientid"_s), !c.clientId.isEmpty());
    EXPECT_EQ(headers.value(u"authorization"_s).toString(),
              c.bearer ? digest(u"Bearer "_s + token.accessToken()) : QString());
    EXPECT_FALSE(headers.contains(u"x-authorize-app"_s));
    if (c.body.isEmpty()) {
      EXPECT_EQ(call.value(u"body"_s).toString(), QString());
    }
    // Secrets reach the log only as digests.
    EXPECT_FALSE(call.value(u"body"_s).toString().contains(kPasswordMd5));
    EXPECT_FALSE(call.value(u"body"_s).toString().contains(token.refreshToken()));
  }
}

TEST_F(AccountRequestsTest, TokenAnswersCarryTheAccountAndTheirTokenService) {
  accountSet({{u"isa"_s, T}, {u"lifetime"_s, 100}});
  const PHttpResponse response =
      fire(std::make_shared<StdTokenRequest>(u"a"_s, kPasswordMd5, u"client-1"_s, QString()));
  const AuthToken token = AuthToken::fromJson(response.data.toVariant());
  EXPECT_EQ(token.uid(), u"42"_s);
  EXPECT_EQ(token.name(), u"a"_s);
  EXPECT_EQ(token.expirseTime(), T + 100);
  EXPECT_EQ(token.domain(), standin().authority(u"token"_s));
  EXPECT_EQ(token.refreshTtl(), QString::number(T + 2592000));

  // The pair refreshes once: the used refresh token is gone afterwards.
  const PHttpResponse refreshed = fire(std::make_shared<TokenRefreshRequest>(token, u"c"_s));
  const AuthToken next = AuthToken::fromJson(refreshed.data.toVariant());
  EXPECT_TRUE(next.isFormatValid());
  EXPECT_NE(next.refreshToken(), token.refreshToken());
  EXPECT_EQ(fireFailing(std::make_shared<TokenRefreshRequest>(token, u"c"_s)).code, 401);
  EXPECT_EQ(fire(std::make_shared<TokenRefreshRequest>(next, u"c"_s)).statusCode, 200);
}

TEST_F(AccountRequestsTest, RefreshLifetimesAsTheBackEndSendsThem) {
  struct Case {
    QJsonValue mode;
    QString expected;
  };
  const Case cases[] = {
      {u"relative"_s, QString::number(T + 2592000)},
      {u"absolute"_s, QString::number(T + 2592000)},
      {u"0"_s, QString::number(T + 2592000)},
      {u"missing"_s, QString::number(T + 2592000)},
      {3600, QString::number(T + 3600)},
      {QString::number(T - 1), QString::number(T + 2592000)},
  };
  for (const Case& c : cases) {
    accountSet({{u"isa"_s, T}, {u"refreshTtl"_s, c.mode}});
    const PHttpResponse response =
        fire(std::make_shared<StdTokenRequest>(u"a"_s, kPasswordMd5, u"c"_s, QString()));
    const AuthToken token = AuthToken::fromJson(response.data.toVariant());
    EXPECT_EQ(token.refreshTtl(), c.expected) << QJsonDocument(QJsonArray{c.mode}).toJson().toStdString();
    const PHttpResponse refreshed = fire(std::make_shared<TokenRefreshRequest>(token, u"c"_s));
    EXPECT_EQ(AuthToken::fromJson(refreshed.data.toVariant()).refreshTtl(), c.expected);
  }
}

TEST_F(AccountRequestsTest, RefusedSignInsCarryTheDescriptorTheScreensShow) {
  const LocalizationScope english(vn::l10n::Locale(u"en"));
  standin().command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"new-pc"_s},
                     {u"password"_s, kPassword}, {u"userid"_s, u"7"_s}, {u"newDeviceAlert"_s, true}});
  struct Case {
    const char* name;
    std::function<std::shared_ptr<BaseRequest>()> request;
    int status;
    QString desc;
    QString text;
  };
  const Case cases[] = {
      {"wrong password", [] { return std::make_shared<StdTokenRequest>(u"a"_s, md5(u"x"_s), u"c"_s, QString()); },
       401, u"user/wrong_password"_s, u"Wrong account/password, 4 tries left"_s},
      {"unknown account", [] { return std::make_shared<StdTokenRequest>(u"zz"_s, kPasswordMd5, u"c"_s, QString()); },
       401, u"user/not_exists"_s, u"Account not found, contact admin"_s},
      {"unbound provider code",
       [] { return StdTokenRequestByCode::external(QCborMap{{u"code"_s, u"nope"_s}, {u"type"_s, u"huawei"_s}}, u"c"_s, {}); },
       401, u"user/huawei_mobile_bind_notexist"_s, u"Login failed, retry"_s},
      {"unbound messenger code",
       [] { return std::make_shared<StdTokenRequestByWeChatCode>(u"nope"_s, u"c"_s, QString()); },
       401, u"user/wechat_mobile_bind_notexist"_s, u"Login failed, retry"_s},
      {"wrong registration code",
       [] { return StdTokenRequestByCode::interior(u"bad"_s, T, u"a"_s, u"c"_s, {}); }, 401,
       u"lt/authorize_code_invalid"_s, u"Login expired, go back and retry"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PHttpError error = fireFailing(c.request());
    EXPECT_EQ(error.code, c.status);
    const LoginError loginError = LoginError::fromError(error);
    EXPECT_EQ(loginError.desc(), c.desc);
    EXPECT_EQ(LoginErrorTips::getLocalErrorText(loginError), c.text);
  }

  // A new device is a 2xx answer with an error body, not a token.
  const PHttpResponse newDevice =
      fire(std::make_shared<StdTokenRequest>(u"new-pc"_s, kPasswordMd5, u"c"_s, QString()));
  EXPECT_EQ(newDevice.statusCode, 202);
  EXPECT_EQ(newDevice.data.toMap().value(u"error"_s).toString(), u"lt/new_device_alert"_s);
}

TEST_F(AccountRequestsTest, AWrongApplicationIdIsRefused) {
  QTemporaryDir dir;
  QFile settings(dir.filePath(u"install-settings.ini"_s));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[account]\napp_id=WrongAppIdWrongAppId\n");
  settings.close();
  qputenv("VN_INSTALL_SETTINGS", settings.fileName().toUtf8());
  const PHttpError wrong =
      fireFailing(std::make_shared<StdTokenRequest>(u"a"_s, kPasswordMd5, u"c"_s, QString()));
  qunsetenv("VN_INSTALL_SETTINGS");
  EXPECT_EQ(wrong.code, 400);
  EXPECT_EQ(LoginError::fromError(wrong).desc(), u"app/invalid_app_id"_s);
  EXPECT_EQ(requests().last().value(u"headers"_s).toObject().value(u"x-appid"_s).toString(),
            u"WrongAppIdWrongAppId"_s);
}

TEST_F(AccountRequestsTest, DetailUpdateAndRefreshFailures) {
  const AuthToken token = issuedToken(u"a"_s);
  accountSet({{u"passportCode"_s, u"1033"_s}});
  const PHttpResponse danger = fire(std::make_shared<VNAccountDetailRequest>(token, u"c"_s));
  EXPECT_EQ(danger.data.toMap().value(u"code"_s).toString(), u"1033"_s);
  EXPECT_FALSE(danger.data.toMap().contains(u"data"_s));

  // A user id stays one path segment: what would leave it is refused before anything is sent,
  // the rest is escaped.
  for (const QString& id : {u"42/../x"_s, u".."_s, u"."_s, u""_s, u"a\\b"_s, QString(129, u'1')}) {
    EXPECT_FALSE(UpdateAccountRequest::isValidUserId(id)) << id.toStdString();
    EXPECT_THROW(UpdateAccountRequest(token, u"c"_s, id, u"n"_s), std::invalid_argument);
  }
  standin().clearLog();
  EXPECT_EQ(fireFailing(std::make_shared<UpdateAccountRequest>(token, u"c"_s, u"42?y#z"_s, u"n"_s)).code, 403);
  EXPECT_EQ(requests().first().value(u"path"_s).toString(), u"/users/42%3Fy%23z"_s);

  const AuthToken unknown = AuthToken::fromJson(QVariantMap{
      {u"access_token"_s, jwt(R"({"ser":")" + standin().authority(u"token"_s).toUtf8() + R"("})")},
      {u"refresh_token"_s, u"never-issued"_s}});
  EXPECT_EQ(fireFailing(std::make_shared<TokenRefreshRequest>(unknown, u"c"_s)).code, 401);
  EXPECT_EQ(fireFailing(std::make_shared<VNAccountDetailRequest>(unknown, u"c"_s)).code, 401);

  accountSet({{u"refreshNonJwt"_s, true}});
  const PHttpResponse nonJwt = fire(std::make_shared<TokenRefreshRequest>(token, u"c"_s));
  EXPECT_FALSE(AuthToken::fromJson(nonJwt.data.toVariant()).isFormatValid());

  standin().script({{u"path"_s, u"/authorize/refreshing"_s}, {u"close"_s, true}});
  EXPECT_EQ(fireFailing(std::make_shared<TokenRefreshRequest>(issuedToken(u"a"_s), u"c"_s)).code, -1);
}

}  // namespace
