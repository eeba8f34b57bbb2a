/*
 * Runs VNWebSocketRequestMgr over HTTPS against one back-end process that the whole suite shares.
 * SetUp clears that process, installs a client factory holding its certificate authority and
 * points the stdApi host at it, while TearDown undoes the factory and the host. The tests script
 * an answer where they need a particular one, await the request, then check the outcome and what
 * the process logged.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>

#include "await_task.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "http_connection_client.h"
#include "pexa_http.h"
#include "vn_http_config.h"
#include "vn_web_socket_request_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The four push-channel calls against the stand-in back end, over its test TLS root.
class WsRequestMgrE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   dir->path(), QStringList{u"std=https"_s});
  }
  static void TearDownTestSuite() {
    // The process was given the directory's path, so it has to go before the directory is deleted.
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    // Scripts and logged calls outlive a test because the process does, so both are cleared before
    // the next one.
    standin->reset();
    standin->clearLog();
    QFile ca(standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const auto roots = QSslCertificate::fromData(ca.readAll());
    // The roots are captured by value because the factory runs after SetUp has returned. The
    // configuration handed to it is ignored.
    HttpClientFactoryRegistry::install([roots](const std::optional<QSslConfiguration>&) {
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      tls.setCaCertificates(roots);
      return std::make_shared<HttpConnectionClient>(tls);
    });
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin->authority(u"std"_s));
  }
  void TearDown() override {
    HttpClientFactoryRegistry::install(nullptr);
    VNHttpConfig::resetHosts();
  }
  // Needs at least one logged call, since last() must not be used on an empty list.
  static QJsonObject lastCall() { return standin->calls().last(); }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  VNWebSocketRequestMgr requests;
};

TEST_F(WsRequestMgrE2eTest, BindSendsTheClientIdHeaderAndTheExactBody) {
  EXPECT_TRUE(vn::test::awaitTask(requests.postBindTerminal(u"pc-1"_s, u"cid-9"_s, u"77"_s)));
  const QJsonObject call = lastCall();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"PUT"_s);
  EXPECT_EQ(call.value(u"path"_s).toString(), u"/terminals/bind"_s);
  const QJsonObject headers = call.value(u"headers"_s).toObject();
  // HTTP header names ignore case but a QJsonObject lookup does not, hence the walk over all keys.
  bool sawClientId = false;
  for (auto it = headers.begin(); it != headers.end(); ++it)
    if (it.key().compare(u"EX-Clientid"_s, Qt::CaseInsensitive) == 0) sawClientId = it.value().toString() == u"cid-9";
  EXPECT_TRUE(sawClientId);
  // Comparing the raw text also pins the key order and the empty mac field, which a parsed
  // comparison would treat more loosely.
  EXPECT_EQ(call.value(u"body"_s).toString(), uR"({"mac":"","pc_name":"pc-1","remoteid":"77"})"_s);

  // The same call now meets a 500, which must come back as false and not as an exception out of
  // awaitTask.
  standin->script(QJsonObject{{u"path"_s, u"/terminals/bind"_s}, {u"status"_s, 500}});
  EXPECT_FALSE(vn::test::awaitTask(requests.postBindTerminal(u"pc-1"_s, u"cid-9"_s, u"77"_s)));
}

TEST_F(WsRequestMgrE2eTest, LoginAnswerBecomesTheTargetAndFailuresBecomeNone) {
  standin->script(QJsonObject{
      {u"method"_s, u"POST"_s},
      {u"path"_s, u"/clients/login"_s},
      {u"body"_s, QJsonObject{{u"endpoint"_s, u"wss://127.0.0.1:1/ws"_s},
                              {u"client_auth"_s, QJsonObject{{u"auth"_s, u"A1"_s}, {u"client_id"_s, u"c1"_s},
                                                              {u"expire_ttl"_s, 600}}}}}});
  const auto target = vn::test::awaitTask(requests.postWssServer(u"c1"_s, u"s3cret"_s));
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(target->endpoint, u"wss://127.0.0.1:1/ws"_s);
  EXPECT_EQ(target->clientAuth->auth, u"A1"_s);
  EXPECT_EQ(target->clientAuth->expireTtl, 600);
  // The log keeps the body as text, so it is parsed here and its fields are checked one by one.
  const QJsonObject body = QJsonDocument::fromJson(lastCall().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body.value(u"client_id"_s).toString(), u"c1"_s);
  EXPECT_EQ(body.value(u"login_target"_s).toString(), u"ws"_s);
  EXPECT_TRUE(body.contains(u"secret"_s));

  // A refused login gives an empty optional, so callers can tell it from a target.
  standin->script(QJsonObject{{u"path"_s, u"/clients/login"_s}, {u"status"_s, 401}});
  EXPECT_FALSE(vn::test::awaitTask(requests.postWssServer(u"c1"_s, u"s"_s)).has_value());
}

TEST_F(WsRequestMgrE2eTest, IdentityNeedsExactly200AndUnbindIsADelete) {
  // 201 is a success code in HTTP, yet the result must be empty.
  standin->script(QJsonObject{{u"path"_s, u"/clients"_s}, {u"status"_s, 201},
                              {u"body"_s, QJsonObject{{u"client_id"_s, u"x"_s}}}});
  EXPECT_FALSE(vn::test::awaitTask(requests.postClientId()).has_value());
  standin->script(QJsonObject{{u"path"_s, u"/clients"_s},
                              {u"body"_s, QJsonObject{{u"client_id"_s, u"x"_s}, {u"secret"_s, u"y"_s}}}});
  const auto info = vn::test::awaitTask(requests.postClientId());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->clientId, u"x"_s);
  EXPECT_TRUE(vn::test::awaitTask(requests.postUnbindTerminal()));
  // lastCall() now sees the unbind, because awaitTask returned only after that request was
  // answered.
  EXPECT_EQ(lastCall().value(u"method"_s).toString(), u"DELETE"_s);
  EXPECT_EQ(lastCall().value(u"path"_s).toString(), u"/terminals/unbind"_s);
}

}  // namespace
