#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app_controllers.h"
#include "await_task.h"
#include "http_service.h"
#include "http_test_support.h"
#include "mcp_auth_interceptor.h"
#include "raw_http_client.h"
#include "verify_mcp_token_request.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_path_provider.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

// The remote token check against the back-end stand-in: the real interceptor, HTTP client and
// verification request.
class TokenCheckE2eTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    PathRoots roots;
    roots.appDataRoaming = folder.filePath(u"roaming"_s);
    VnPathProvider::init(roots);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    service.registerControllers(appControllers());
    vn::test::awaitTask(service.start(std::make_shared<McpAuthInterceptor>(), 0));
    port = service.port().value_or(0);
  }
  void TearDown() override {
    vn::test::awaitTask(service.stop());
    VerifyMcpTokenRequest::setDeadline(15'000);
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }

  vn::test::RawReply call(const QByteArray& method, const QByteArray& target, const QMap<QByteArray, QByteArray>& headers) {
    const QByteArray bytes = vn::test::rawRequest(port, method, target, headers);
    auto future = std::async(std::launch::async, [this, bytes] { return vn::test::rawExchange(port, bytes); });
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        30000);
    return vn::test::parseReply(future.get());
  }
  void scriptVerify(int status, int delayMs = 0) {
    standin().script({{u"path"_s, u"/keyguard/v1/tokenverify"_s},
                      {u"method"_s, u"POST"_s},
                      {u"status"_s, status},
                      {u"delayMs"_s, delayMs},
                      {u"body"_s, QJsonObject{{u"reason"_s, u"scripted"_s}}}});
  }
  static QJsonObject json(const vn::test::RawReply& reply) { return QJsonDocument::fromJson(reply.body).object(); }
  QList<QJsonObject> verifyCalls() {
    QList<QJsonObject> found;
    for (const QJsonObject& c : standin().calls()) {
      if (c.value(u"path"_s).toString() == u"/keyguard/v1/tokenverify"_s) found << c;
    }
    return found;
  }

  QTemporaryDir folder;
  HttpService service;
  quint16 port = 0;
};

TEST_F(TokenCheckE2eTest, AcceptedTokenReachesTheRouteAndTheBackEndSeesPathAndMethod) {
  scriptVerify(200);
  const vn::test::RawReply hello = call("GET", "/hello", {{"X-Ca-Api-Token", "demo-token"}});
  EXPECT_EQ(hello.status, 200);
  EXPECT_EQ(json(hello).value(u"message"_s).toString(), u"Hello from Modular Controller!"_s);
  const QList<QJsonObject> calls = verifyCalls();
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject headers = calls.first().value(u"headers"_s).toObject();
  QStringList names;
  for (auto it = headers.begin(); it != headers.end(); ++it) names << it.key().toLower();
  EXPECT_TRUE(names.contains(u"x-ca-api-token"_s)) << names.join(u',').toStdString();
  EXPECT_TRUE(names.contains(u"ex-clientid"_s)) << names.join(u',').toStdString();
  // Nobody is signed in: no bearer header.
  EXPECT_FALSE(names.contains(u"authorization"_s));
  const QJsonObject body = QJsonDocument::fromJson(calls.first().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body, (QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/hello"_s}}));
}

TEST_F(TokenCheckE2eTest, BackEndRefusalsCarryTheirStatus) {
  for (const int status : {403, 204}) {
    scriptVerify(status);
    const vn::test::RawReply reply = call("GET", "/hello", {{"X-Ca-Api-Token", "bad-token"}});
    EXPECT_EQ(reply.status, status);
    if (status != 204) {
      EXPECT_EQ(json(reply), (QJsonObject{{u"code"_s, status},
                                          {u"message"_s, u"Unauthorized: Invalid API Token"_s},
                                          {u"data"_s, QJsonObject()}}));
    }
  }
}

TEST_F(TokenCheckE2eTest, SilentBackEndGivesGatewayTimeout) {
  VerifyMcpTokenRequest::setDeadline(500);
  scriptVerify(200, 5000);
  const vn::test::RawReply reply = call("GET", "/hello", {{"X-Ca-Api-Token", "slow-token"}});
  EXPECT_EQ(reply.status, 504);
  EXPECT_EQ(json(reply).value(u"code"_s).toInt(), 504);
}

TEST_F(TokenCheckE2eTest, TestRouteAsksTheBackEndItself) {
  scriptVerify(200);
  const vn::test::RawReply ok = call("POST", "/api/v1/test", {{"X-Ca-Api-Token", "demo-token"}, {"Content-Length", "0"}});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(json(ok), (QJsonObject{{u"code"_s, 0}, {u"message"_s, u"verify mcp token success"_s}, {u"data"_s, QJsonObject()}}));
  const QJsonObject body = QJsonDocument::fromJson(verifyCalls().last().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body, (QJsonObject{{u"method"_s, u"POST"_s}, {u"path"_s, u"/api/v1/test"_s}}));

  scriptVerify(403);
  const vn::test::RawReply refused =
      call("POST", "/api/v1/test", {{"X-Ca-Api-Token", "demo-token"}, {"Content-Length", "0"}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(json(refused), (QJsonObject{{u"code"_s, 403},
                                        {u"message"_s, u"verify mcp token failed"_s},
                                        {u"data"_s, QJsonObject{{u"reason"_s, u"scripted"_s}}}}));
}

TEST(VerifyMcpTokenRequest, BearerOnlyWithAnAccessToken) {
  const VerifyMcpTokenRequest signedIn(u"api"_s, u"client-1"_s, u"access"_s, u"/hello"_s, u"GET"_s);
  const QCborMap headers = signedIn.getHeaders();
  EXPECT_EQ(headers.value(u"X-Ca-Api-Token"_s).toString(), u"api"_s);
  EXPECT_EQ(headers.value(u"Ex-ClientId"_s).toString(), u"client-1"_s);
  EXPECT_EQ(headers.value(u"Authorization"_s).toString(), u"Bearer access"_s);
  EXPECT_EQ(signedIn.getPath(), u"/keyguard/v1/tokenverify"_s);
  EXPECT_EQ(signedIn.getHttpMethod(), HttpMethod::post);
  const VerifyMcpTokenRequest signedOut(u"api"_s, QString(), QString(), u"/hello"_s, u"GET"_s);
  EXPECT_FALSE(signedOut.getHeaders().contains(u"Authorization"_s));
  EXPECT_EQ(signedOut.getHeaders().value(u"Ex-ClientId"_s).toString(), QString());
}

TEST_F(TokenCheckE2eTest, BuiltInCheckNeedsAKnownTokenAndASignedInAccount) {
  const vn::test::RawReply unknown = call("GET", "/hello", {{"X-Ca-Api-Token", "never-issued"}});
  EXPECT_EQ(unknown.status, 401);
  // The demo token alone is not enough: nobody is signed in, so no account vouches for it.
  const vn::test::RawReply unsigned_ = call("GET", "/hello", {{"X-Ca-Api-Token", "vn-demo-mcp-token"}});
  EXPECT_EQ(unsigned_.status, 401);
  QStringList verdicts;
  for (const QJsonObject& c : standin().calls()) {
    if (c.value(u"route"_s).toString() == u"keyguard/tokenverify"_s) verdicts << c.value(u"verdict"_s).toString();
  }
  EXPECT_EQ(verdicts, (QStringList{u"unknown_token"_s, u"no_account"_s}));
}

// A burst with one token costs one check; once the back end answers 401 for the token, wherever
// that answer comes from, the token is refused on the routes it was accepted for a moment ago.
TEST_F(TokenCheckE2eTest, ARevokedTokenIsRefusedOnceTheBackEndSaysSo) {
  struct Case {
    const char* name;
    QByteArray method;
    QByteArray path;
  };
  const Case cases[] = {
      {"the token test route", "POST", "/api/v1/test"},
      {"another route of the token", "POST", "/hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray token = QByteArray("revoked-") + c.path;
    const QMap<QByteArray, QByteArray> headers{{"X-Ca-Api-Token", token}};
    scriptVerify(200);
    const qsizetype before = verifyCalls().size();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(call("GET", "/hello", headers).status, 200);
    EXPECT_EQ(verifyCalls().size(), before + 1) << "five calls in a row";

    scriptVerify(401);
    EXPECT_EQ(call(c.method, c.path, {{"X-Ca-Api-Token", token}, {"Content-Length", "0"}}).status, 401);
    const vn::test::RawReply refused = call("GET", "/hello", headers);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(json(refused).value(u"message"_s).toString(), u"Unauthorized: Invalid API Token"_s);
    EXPECT_EQ(verifyCalls().size(), before + 3);
  }
}
