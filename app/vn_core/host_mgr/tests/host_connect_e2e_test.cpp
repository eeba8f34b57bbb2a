// The remote address of a feature and the host-side sign-in of restart and shutdown, against the
// stand-in back end.

#include <QtCore/QUrlQuery>

#include "access_password_reader.h"
#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "host_standin_fixture.h"
#include "remote_addr_request.h"
#include "standin_secrets_qt.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace host_connect_test {
namespace {

QString sha(const QString& text) { return vn::standin_secrets::qt::digest(text.toUtf8()); }

QString stateCipher(const QString& text, bool isControlled, const QString& factor) {
  return vn::service_standin::encryptAccessText(text.toUtf8(), factor, isControlled);
}

QStringList keysOf(const QString& query) {
  QStringList keys;
  for (const auto& [key, value] : QUrlQuery(query).queryItems()) keys.append(key);
  return keys;
}

class HostConnectTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    generate(3);
    host_sources::setPasswordCipher(&stateCipher);
  }
  void TearDown() override {
    host_sources::setPasswordCipher({});
    host_address_port::setOverride(std::nullopt);
    HostStandinTest::TearDown();
  }
  static QString id(int n) { return QString::number(2'000'000'000 + n); }
  static std::shared_ptr<VNHost> accountHost(const QString& remoteId) {
    return VNHost::fromRemotesJson(QCborMap{
        {u"remote_id"_s, remoteId},
        {u"state"_s, QCborMap{{u"fastcode"_s, u"123456789"_s}, {u"addr"_s, u"localhost"_s}}}});
  }
  static CgiLoginInputs restart() {
    CgiLoginInputs in;
    in.action = u"restart"_s;
    in.sysName = u"u"_s;
    in.sysPwd = u"p"_s;
    in.captchaVerifyParam = u"c1"_s;
    in.sceneId = u"s1"_s;
    in.macAddr = u"00-11"_s;
    in.localFastcode = u"987654321"_s;
    return in;
  }
  std::optional<ExpressError> signIn(const std::shared_ptr<VNHost>& host, const CgiLoginInputs& in) {
    return awaitTask(ExtensionExpressOnVNHost::loadPowerByCgiLogin2(host, in));
  }
  void scriptLogin(const QJsonValue& body, const QJsonArray& cookies = {}, int delayMs = 0) {
    ASSERT_TRUE(standin()
                    .command({{u"cmd"_s, u"hosts.logincgi"_s}, {u"body"_s, body},
                              {u"cookies"_s, cookies}, {u"delayMs"_s, delayMs}})
                    .value(u"ok"_s)
                    .toBool());
  }
  QJsonObject loginEntry() const {
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s).toString() == u"login.cgi"_s) return call;
    }
    return {};
  }
  static QStringList fieldOrder(const QJsonObject& entry) {
    QStringList keys;
    for (const QJsonValue& key : entry.value(u"field_order"_s).toArray()) keys.append(key.toString());
    return keys;
  }
};

TEST_F(HostConnectTest, RemoteAddressAsksByRemoteIdInOrderAndIsAccepted) {
  const auto host = accountHost(id(1));
  ASSERT_FALSE(awaitTask(ExtensionExpressOnVNHost::_loadRemoteAddrApi(host, u"desktop"_s, {}, u"987654321"_s)));
  const auto calls = callsTo(u"/remote-addr"_s);
  ASSERT_EQ(calls.size(), 1);
  const QString query = calls.first().value(u"query"_s).toString();
  EXPECT_EQ(keysOf(query), (QStringList{u"remote_id"_s, u"type"_s, u"sid"_s, u"t"_s, u"userid"_s,
                                        u"authcode"_s, u"features"_s, u"new_server"_s,
                                        u"fastcode_local"_s}))
      << query.toStdString();
  const QUrlQuery items(query);
  EXPECT_EQ(items.queryItemValue(u"remote_id"_s), id(1));
  EXPECT_TRUE(items.queryItemValue(u"sid"_s).isEmpty());
  EXPECT_EQ(items.queryItemValue(u"features"_s), u"type_2"_s);
  EXPECT_EQ(items.queryItemValue(u"new_server"_s), u"1"_s);
  // The stand-in answers only a valid authcode with the host's addresses.
  ASSERT_TRUE(host->remoteAddrInfo && host->remoteAddrInfo->server);
  EXPECT_EQ(host->remoteAddrInfo->server->serverIp, u"127.0.0.1"_s);

  // The callback gets the record and the feature, and its error is the call's.
  QString seenFeature;
  const auto refused = awaitTask(ExtensionExpressOnVNHost::projectionRemoteAddr(
      host,
      [&seenFeature](RemoteAddrInfo, QString feature) -> QCoro::Task<std::optional<ExpressError>> {
        seenFeature = feature;
        co_return ExpressError::fromCustomError(-9);
      },
      std::nullopt));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->errCode(), -9);
  EXPECT_EQ(seenFeature, u"projection"_s);
  const QUrlQuery projection(callsTo(u"/remote-addr"_s).last().value(u"query"_s).toString());
  EXPECT_EQ(projection.queryItemValue(u"fastcode"_s), u"123456789"_s) << "projection asks by partner ID";
  EXPECT_FALSE(projection.hasQueryItem(u"remote_id"_s));
  EXPECT_FALSE(projection.hasQueryItem(u"fastcode_local"_s));
}

TEST_F(HostConnectTest, RemoteAddressFailuresKeepTheStoredRecord) {
  const auto nobody = VNHost::fromRemotesJson(cbor(R"({"info":{"name":"x"}})"));
  const auto noId = awaitTask(ExtensionExpressOnVNHost::_loadRemoteAddrApi(nobody, u"desktop"_s, {}, {}));
  ASSERT_TRUE(noId);
  EXPECT_EQ(noId->type, ExpressErrorType::remoteAddrFail);
  EXPECT_EQ(noId->message, u"params error"_s);
  EXPECT_TRUE(callsTo(u"/remote-addr"_s).isEmpty());

  const auto host = accountHost(id(2));
  host->remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(R"({"server":{"server_ip":"7.7.7.7"}})"));
  answer(u"GET"_s, u"/remote-addr"_s, 500, QJsonObject{{u"error"_s, u"x"_s}}, 1);
  const auto failed = awaitTask(ExtensionExpressOnVNHost::_loadRemoteAddrApi(host, u"desktop"_s, {}, {}));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->type, ExpressErrorType::remoteAddrFail);
  EXPECT_EQ(host->remoteAddrInfo->server->serverIp, u"7.7.7.7"_s);
  // The same failure ends a sign-in before login.cgi.
  answer(u"GET"_s, u"/remote-addr"_s, 500, QJsonObject{{u"error"_s, u"x"_s}}, 1);
  EXPECT_EQ(signIn(host, restart())->type, ExpressErrorType::remoteAddrFail);
  EXPECT_TRUE(callsTo(u"/cgi-bin/login.cgi"_s).isEmpty());
}

TEST_F(HostConnectTest, SignInSendsTheFormInOrderWithTheCipheredPasswordAndCaptcha) {
  const auto host = accountHost(id(1));
  host->state->originServerip = u"203.0.113.5"_s;
  ASSERT_FALSE(signIn(host, restart()));
  const QStringList order = calls();
  ASSERT_GE(order.size(), 2);
  EXPECT_TRUE(order.at(0).startsWith(u"GET /remote-addr?remote_id="_s)) << order.at(0).toStdString();
  EXPECT_TRUE(order.at(1).startsWith(u"POST /cgi-bin/login.cgi"_s)) << order.at(1).toStdString();
  const QJsonObject entry = loginEntry();
  EXPECT_EQ(fieldOrder(entry), (QStringList{u"act"_s, u"remote_id"_s, u"username"_s, u"userid"_s,
                                            u"mac"_s, u"password"_s, u"origin_server_ip"_s,
                                            u"captcha_verify"_s}));
  EXPECT_EQ(entry.value(u"deciphered_password"_s).toString(), sha(u"p"_s));
  const QJsonObject call = callsTo(u"/cgi-bin/login.cgi"_s).first();
  EXPECT_TRUE(call.value(u"query"_s).toString().isEmpty());
  const QJsonObject headers = call.value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"captcha-captchaverifyparam"_s).toString(), u"c1"_s);
  EXPECT_EQ(headers.value(u"captcha-sceneid"_s).toString(), u"s1"_s);
  EXPECT_TRUE(headers.value(u"content-type"_s).toString().startsWith(u"multipart/form-data"_s));
  const QString body = call.value(u"body"_s).toString();
  EXPECT_TRUE(body.contains(u"name=\"userid\"\r\n\r\n"_s + host_test::kUserId)) << body.toStdString();
  EXPECT_TRUE(body.contains(u"name=\"captcha_verify\"\r\n\r\ntrue"_s)) << body.toStdString();
  EXPECT_FALSE(host->runtimeExtras.value(u"cancelTag"_s).toString().isEmpty());

  standin().clearLog();
  CgiLoginInputs bare = restart();
  bare.sysName = u""_s;
  bare.sysPwd = u""_s;
  bare.captchaVerifyParam.reset();
  bare.sceneId = u""_s;
  ASSERT_FALSE(signIn(accountHost(id(2)), bare));
  EXPECT_EQ(fieldOrder(loginEntry()), (QStringList{u"act"_s, u"remote_id"_s, u"userid"_s, u"mac"_s,
                                                   u"captcha_verify"_s}));
  const QJsonObject bareHeaders = callsTo(u"/cgi-bin/login.cgi"_s).first().value(u"headers"_s).toObject();
  EXPECT_FALSE(bareHeaders.contains(u"captcha-captchaverifyparam"_s));
  EXPECT_FALSE(bareHeaders.contains(u"captcha-sceneid"_s));
}

TEST_F(HostConnectTest, APartnerIdHostWaitsLongerForTheSignIn) {
  EXPECT_EQ(ExtensionExpressOnVNHost::_cgiLoginRequest(*accountHost(id(1)), restart())->receiveTimeoutMs,
            30'000);
  const auto partner = VNHost::fromRecentFastCodeJson(u"123456789"_s, QCborMap());
  ASSERT_TRUE(partner && partner->fcStateInfo);
  EXPECT_EQ(ExtensionExpressOnVNHost::_cgiLoginRequest(*partner, restart())->receiveTimeoutMs, 65'000);
}

TEST_F(HostConnectTest, OnlyATextCodeZeroWithSuccessSignsInAndItsCookiesServeThePowerAction) {
  host_address_port::setOverride(standin().port(u"localside"_s));
  const auto host = accountHost(id(1));
  scriptLogin(QJsonObject{{u"code"_s, u"0"_s}, {u"success"_s, true}}, QJsonArray{u"a=1"_s, u"b=2"_s});
  ASSERT_FALSE(signIn(host, restart()));
  ASSERT_TRUE(host->cgiLoginInfo);
  EXPECT_EQ(host->cgiLoginInfo->cookie, u"a=1;b=2"_s);
  EXPECT_TRUE(awaitTask(ExtensionExpressOnVNHost::loadPowerAction(host, u"restart"_s)));
  const auto control = callsTo(u"/control.cgi"_s);
  ASSERT_EQ(control.size(), 1);
  EXPECT_EQ(control.first().value(u"headers"_s).toObject().value(u"cookie"_s).toString(), sha(u"a=1;b=2"_s));

  struct Row {
    const char* label;
    QJsonValue body;
  };
  const Row rows[] = {{"code as a number", QJsonObject{{u"code"_s, 0}, {u"success"_s, true}}},
                      {"not successful", QJsonObject{{u"code"_s, u"0"_s}, {u"success"_s, false}}},
                      {"no code", QJsonObject{{u"success"_s, true}}},
                      {"not JSON", u"<html>"_s}};
  host->cgiLoginInfo = CgiLoginInfo{};
  host->cgiLoginInfo->cookie = u"kept"_s;
  for (const Row& row : rows) {
    scriptLogin(row.body, QJsonArray{u"c=3"_s});
    const auto failed = signIn(host, restart());
    ASSERT_TRUE(failed) << row.label;
    EXPECT_EQ(failed->type, ExpressErrorType::cgiLoginFail) << row.label;
    EXPECT_EQ(failed->transportCode, -1) << row.label;
    ASSERT_TRUE(host->cgiLoginInfo) << row.label;
    EXPECT_EQ(host->cgiLoginInfo->cookie, u"kept"_s) << row.label;
  }
}

TEST_F(HostConnectTest, TheAuthorisationPasswordSignsInByTheOlderHandshakeInstead) {
  CgiLoginInputs in = restart();
  in.isCreditPwd = true;
  in.creditParams = u"{}"_s;
  signIn(accountHost(id(1)), in);
  EXPECT_TRUE(callsTo(u"/cgi-bin/login.cgi"_s).isEmpty());
  const auto calls = callsTo(u"/express_login"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls.first().value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(calls.first().value(u"host"_s).toString(), u"api"_s);
  EXPECT_EQ(calls.first().value(u"headers"_s).toObject().value(u"content-type"_s).toString(),
            u"application/x-www-form-urlencoded"_s);
}

TEST_F(HostConnectTest, CancellingAWaitingSignInEndsItAsCancelledByUser) {
  scriptLogin(QJsonObject{{u"code"_s, u"0"_s}, {u"success"_s, true}}, {}, 3000);
  const auto host = accountHost(id(1));
  auto task = ExtensionExpressOnVNHost::loadPowerByCgiLogin2(host, restart());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/cgi-bin/login.cgi"_s).isEmpty(); }));
  ExtensionExpressOnVNHost::cancelRequest(*host);
  const auto result = awaitTask(std::move(task));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->type, ExpressErrorType::cgiLoginFail);
  EXPECT_EQ(result->errCode(), ExpressError::kCancelled);
  EXPECT_FALSE(host->cgiLoginInfo);
}

}  // namespace
}  // namespace host_connect_test
