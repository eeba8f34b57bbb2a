// The app's HTTP client with its whole interceptor chain against nginx over HTTPS.
#include <QtCore/QCborArray>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>

#include "app_interceptor_chain.h"
#include "chain_fixture.h"
#include "http_connection_client.h"
#include "nginx_peer.h"
#include "pexa_http.h"
#include "test_pki.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::peers::NginxPeer;
using vn::test::peers::TestPki;

// A JSON list long enough that gzip pays.
QByteArray hostsJson() {
  QByteArray json = R"({"hosts":[)";
  for (int i = 0; i < 400; ++i) {
    json += (i ? ",": "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":"host-)" +
            QByteArray::number(i) + R"("})";
  }
  return json + "]}";
}

class NginxChainTest : public ChainTest {
 protected:
  static void SetUpTestSuite() {
    ChainTest::SetUpTestSuite();
    nginx = new NginxPeer();
    nginx->writeFile("api/hosts.json", hostsJson().toStdString());
    started = nginx->start();
  }
  static void TearDownTestSuite() {
    delete nginx;
    nginx = nullptr;
    ChainTest::TearDownTestSuite();
  }
  void SetUp() override {
    ChainTest::SetUp();
    ASSERT_TRUE(started) << nginx->process().log();
    nginx->clearAccessLog();
    VNHttpConfig::setBaseUrl(HostType::vnApi, u"localhost:"_s + QString::number(nginx->httpsPort()));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(TestPki::instance().caPemText())));
    const auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    option.defaultHeaders = {{u"User-Agent"_s, u"VornicTest/1.0"_s}};
    option.connectionClientFactory = [client] { return client; };
    option.interceptors = appInterceptorChain();
    VNHttp::share().initBaseOption(std::move(option));
  }

  std::shared_ptr<AppRequest> nginxRequest(const QString& path) const {
    auto call = appRequest(path);
    call->token = false;
    return call;
  }
  // nginx writes a request's line once its answer is out.
  static std::vector<NginxPeer::AccessEntry> accessLog(std::size_t count) {
    vn::test::waitUntil([count] { return nginx->accessLog().size() >= count; }, 2000);
    return nginx->accessLog();
  }

  static inline NginxPeer* nginx = nullptr;
  static inline bool started = false;
};

// nginx answers If-None-Match with its file's entity tag by 304 and no body; when it gzips the
// answer it weakens the tag (W/"...") and still matches it.
TEST_F(NginxChainTest, SecondCallGets304AndTheStoredBody) {
  for (const QString& path : {u"/api/hosts.json"_s, u"/gzip/api/hosts.json"_s}) {
    SCOPED_TRACE(path.toStdString());
    nginx->clearAccessLog();
    auto call = nginxRequest(path);
    call->moreExtra = {{u"cache"_s, true}};
    const PHttpResponse first = fire(call);
    EXPECT_EQ(first.statusCode, 200);
    ASSERT_EQ(first.data.toMap().value(u"hosts"_s).toArray().size(), 400);

    auto again = nginxRequest(path);
    again->moreExtra = call->moreExtra;
    const PHttpResponse second = fire(again);
    EXPECT_EQ(second.statusCode, 200);
    EXPECT_EQ(second.data.toMap().value(u"hosts"_s).toArray().size(), 400);
    const auto log = accessLog(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].status, 200);
    EXPECT_EQ(log[1].status, 304);
    EXPECT_EQ(log[1].bytes, 0u);
  }
}

TEST_F(NginxChainTest, GzipAnswerIsDecoded) {
  const PHttpResponse got = fire(nginxRequest(u"/gzip/api/hosts.json"_s));
  EXPECT_EQ(got.statusCode, 200);
  const QCborArray hosts = got.data.toMap().value(u"hosts"_s).toArray();
  ASSERT_EQ(hosts.size(), 400);
  EXPECT_EQ(hosts.last().toMap().value(u"name"_s).toString(), u"host-399"_s);
  const auto log = accessLog(1);
  ASSERT_EQ(log.size(), 1u);
  // What nginx sent was the compressed form.
  EXPECT_LT(log[0].bytes, static_cast<uint64_t>(hostsJson().size()) / 4);
}

// nginx reads the request and keeps the answer back for 30 s: the receive time-out (on the time
// seam) ends the call with no answer.
TEST_F(NginxChainTest, ServerThatNeverAnswersRunsIntoTheReceiveTimeout) {
  auto call = nginxRequest(u"/silent"_s);
  call->receiveTimeoutMs = 2000;
  auto state = std::make_shared<vn::test::detail::AwaitState<PHttpResponse>>();
  auto runner = vn::test::detail::runInto<PHttpResponse>(VNHttp::share().fire(call), state);
  // Real time for the connection and the request to go out; the wait itself is on the seam.
  ASSERT_FALSE(vn::test::waitUntil([&] { return state->done; }, 500));
  manual->advance(1999);
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->done);
  manual->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return state->done; }, 3000));
  try {
    std::rethrow_exception(state->error);
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, -1);
    EXPECT_TRUE(error.message.contains(u"No data arrived"_s)) << error.message.toStdString();
  }
}

}  // namespace
