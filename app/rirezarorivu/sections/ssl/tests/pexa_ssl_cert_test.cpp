#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "api_interceptor.h"
#include "await_task.h"
#include "default_trust.h"
#include "http_connection_client.h"
#include "http_test_support.h"
#include "interceptor_services.h"
#include "manual_time_source.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "pexa_http_overrides.h"
#include "pexa_ssl_cert.h"
#include "token_interceptor.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

class PexaSslCertTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    PexaSslCert::reset();
    // The deployment's own roots: here the stand-in's test CA.
    PexaSslCert::setDeploymentRoots(testCaPem());
    InterceptorServices::hooks().publish = [this](const InterceptorEvent& event) {
      if (const auto* e = std::get_if<ExceptionEvent>(&event)) {
        badCertificates += e->type == ExceptionEventType::badCertificate ? 1 : 0;
      }
    };
    InterceptorServices::hooks().certificateVerify = [this] { return verify; };
    BaseOption option = BaseOption::defaults();
    option.connectionClientFactory = [this] { return getHttpClientWithCache(verify); };
    option.interceptors = {std::make_shared<TokenInterceptor>(), std::make_shared<ApiInterceptor>()};
    PexaHttp::share().setBaseOption(std::move(option));
  }
  void TearDown() override {
    InterceptorServices::reset();
    PexaSslCert::reset();
    StandinHttpTest::TearDown();
  }
  // A call of the chain to the stand-in host `host`, on the mode's client.
  std::shared_ptr<vn::test::ScriptedRequest> callTo(const QString& host, const QString& path = u"/x"_s) {
    auto call = request(path);
    call->authority = standin().authority(host);
    call->httpClient.reset();
    return call;
  }

  bool verify = true;
  int badCertificates = 0;
};

TEST_F(PexaSslCertTest, CheckingTrustsTheBundleOnly) {
  awaitTask(initAppSecurityContext());
  ASSERT_TRUE(PexaSslCert::appSecurityContext().has_value());
  // The deployment's root is in the bundle.
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(callTo(u"api"_s))).statusCode, 200);

  try {
    awaitTask(PexaHttp::share().fire(callTo(u"bad"_s)));
    ADD_FAILURE() << "an untrusted chain was accepted";
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, -1);
  }
  // Once from the token interceptor, once from the API interceptor.
  EXPECT_EQ(badCertificates, 2);
  EXPECT_FALSE(log.matching(u"[token_interceptor] [onError] badCertificate error, path: /x"_s).isEmpty());

  verify = false;
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(callTo(u"bad"_s))).statusCode, 200);
  EXPECT_EQ(badCertificates, 2);
}

// A stack on loopback trusts its own CA through the settings file it hands the app, with the CA
// named beside that file.
TEST_F(PexaSslCertTest, TheInstallationSettingsNameTheBackEndsOwnRoots) {
  QTemporaryDir dir;
  QFile ca(dir.filePath(u"ca.pem"_s));
  ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
  ca.write(testCaPem());
  ca.close();
  QFile settings(dir.filePath(u"install-settings.ini"_s));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[backend]\ntrusted_roots=ca.pem\n");
  settings.close();
  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(settings.fileName()));
  PexaSslCert::reset();
  awaitTask(initAppSecurityContext());
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(callTo(u"api"_s))).statusCode, 200);

  // Without the setting the stand-in's chain is not trusted.
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  settings.write("[backend]\ntrusted_roots=\n");
  settings.close();
  PexaSslCert::reset();
  awaitTask(initAppSecurityContext());
  EXPECT_THROW(awaitTask(PexaHttp::share().fire(callTo(u"api"_s))), PHttpError);
  qunsetenv("VN_INSTALL_SETTINGS");
}

TEST_F(PexaSslCertTest, TheSystemRootsAreNotInTheAppContext) {
  awaitTask(initAppSecurityContext());
  const auto context = PexaSslCert::appSecurityContext();
  const QList<QSslCertificate> bundle = QSslCertificate::fromData(PexaSslCert::bundleBytes());
  EXPECT_EQ(context->caCertificates().size(), bundle.size());
  EXPECT_GE(bundle.size(), 30);  // the public roots of the build plus the test CA
}

QCoro::Task<> initTwice() {
  auto first = initAppSecurityContext();
  auto second = initAppSecurityContext();
  co_await std::move(first);
  co_await std::move(second);
}

TEST_F(PexaSslCertTest, ConcurrentInitialisationsShareOneRun) {
  awaitTask(initTwice());
  awaitTask(initAppSecurityContext());
  EXPECT_EQ(log.matching(u"debug:[pexa_ssl_cert] [initAppSecurityContext] successfully initialized "
                         "app security context (without system certificates)"_s)
                .size(),
            1);
}

TEST_F(PexaSslCertTest, WithoutTheContextCheckingWarnsAndUsesTheDefault) {
  const auto client = getHttpClientWithCache(true);
  EXPECT_FALSE(client->tlsContext().has_value());
  EXPECT_EQ(log.matching(u"warning:[pexa_ssl_cert] [getHttpClientWithCache]"_s).size(), 1);
}

TEST_F(PexaSslCertTest, ASwitchReplacesTheClientsAndClosesTheOldOnesThreeSecondsLater) {
  awaitTask(initAppSecurityContext());
  const auto manual = std::make_shared<vn::toolkit::ManualTimeSource>();
  const vn::toolkit::ScopedTimeSource scoped(manual);
  const auto first = getHttpClientWithCache(true);
  EXPECT_EQ(getHttpClientWithCache(true), first);
  standin().script({{u"path"_s, u"/slow"_s}, {u"delayMs"_s, 20000}});

  auto state = std::make_shared<vn::test::detail::AwaitState<PHttpResponse>>();
  auto runner = vn::test::detail::runInto<PHttpResponse>(
      PexaHttp::share().fire(callTo(u"api"_s, u"/slow"_s)), state);
  // Wait until the stand-in has the call.
  for (int i = 0; i < 200 && standin().calls().isEmpty(); ++i) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_FALSE(standin().calls().isEmpty());

  const auto relaxed = getHttpClientWithCache(false);
  const auto second = getHttpClientWithCache(true);
  EXPECT_NE(second, first);
  EXPECT_NE(relaxed, first);
  EXPECT_TRUE(relaxed->acceptsAnyCertificate());
  EXPECT_EQ(PexaSslCert::pendingCloseCount(), 2);  // first, then the relaxed one

  manual->advance(PexaSslCert::kCloseDelayMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->done);
  EXPECT_FALSE(first->isClosed());
  manual->advance(1);
  for (int i = 0; i < 100 && !state->done; ++i) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_TRUE(state->done);
  EXPECT_TRUE(first->isClosed());
  EXPECT_TRUE(relaxed->isClosed());
  EXPECT_FALSE(second->isClosed());
  try {
    std::rethrow_exception(state->error);
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, -1);
  }
}

TEST_F(PexaSslCertTest, TheDefaultContextGainsTheBundle) {
  PexaHttp::share().setBaseOption(BaseOption::defaults());
  auto before = callTo(u"api"_s);
  before->httpClient = std::make_shared<HttpConnectionClient>();
  EXPECT_THROW(awaitTask(PexaHttp::share().fire(before)), PHttpError);
  awaitTask(defaultSecurityContextInitPexaSSLCert());
  auto after = callTo(u"api"_s);
  after->httpClient = std::make_shared<HttpConnectionClient>();
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(after)).statusCode, 200);
}

// The start parses the roots ahead; deployment roots set after that are still trusted by both
// contexts, which are built from the bundle as it is when they are made.
TEST_F(PexaSslCertTest, RootsParsedAheadOfAChangedBundleAreParsedAgain) {
  PexaSslCert::setDeploymentRoots({});
  PexaSslCert::parseRootsAhead();
  PexaSslCert::setDeploymentRoots(testCaPem());

  awaitTask(initAppSecurityContext());
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(callTo(u"api"_s))).statusCode, 200);
  awaitTask(defaultSecurityContextInitPexaSSLCert());
  auto plain = callTo(u"api"_s);
  plain->httpClient = std::make_shared<HttpConnectionClient>();
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(plain)).statusCode, 200);
}

// A window engine starts the default context and builds its window at once: a picture the window
// asks for before the event loop turns already trusts the bundle.
TEST_F(PexaSslCertTest, APictureAskedForRightAfterTheDefaultContextStartsTrustsTheBundle) {
  QCoro::Task<> starting = defaultSecurityContextInitPexaSSLCert();
  QNetworkAccessManager network;
  const QNetworkRequest picture(QUrl(u"https://"_s + standin().authority(u"api"_s) + u"/x"_s));
  QNetworkReply* reply = network.get(picture);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  ASSERT_TRUE(reply->isFinished());
  EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
  reply->deleteLater();
  awaitTask(std::move(starting));
}

// The main window's start does not wait for the roots: a client without its own context connects
// right after the start began the installation, the parse far from done, and trusts the bundle.
// It tells only in a process of its own (as each test runs here): the process's default
// configuration keeps the roots an earlier test put in.
TEST_F(PexaSslCertTest, AClientWithoutItsOwnContextWaitsForTheRootsTheStartPutsIn) {
  PexaSslCert::beginDefaultTrust();
  auto plain = callTo(u"api"_s);
  plain->httpClient = std::make_shared<HttpConnectionClient>();
  EXPECT_EQ(awaitTask(PexaHttp::share().fire(plain)).statusCode, 200);
}

// Each certificate question of a web view installs the roots again; they go in once per engine.
TEST_F(PexaSslCertTest, TheDefaultContextTakesTheBundleOncePerEngine) {
  awaitTask(defaultSecurityContextInitPexaSSLCert());
  const qsizetype once = QSslConfiguration::defaultConfiguration().caCertificates().size();
  awaitTask(defaultSecurityContextInitPexaSSLCert());
  PexaSslCert::beginDefaultTrust();
  vn::http::awaitDefaultTrust();
  EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates().size(), once);
}

TEST(PexaHttpOverridesTest, WrapsTheFactoryAndRelaxesWhenCheckingIsOff) {
  int wrappedCalls = 0;
  HttpClientFactoryRegistry::install([&wrappedCalls](const std::optional<QSslConfiguration>& tls) {
    ++wrappedCalls;
    return std::make_shared<HttpConnectionClient>(tls);
  });
  PexaHttpOverrides::install();
  bool verify = true;
  PexaHttpOverrides::setCertificateVerifyProvider([&verify] { return verify; });
  EXPECT_FALSE(HttpClientFactoryRegistry::create(std::nullopt)->acceptsAnyCertificate());
  verify = false;
  EXPECT_TRUE(HttpClientFactoryRegistry::create(std::nullopt)->acceptsAnyCertificate());
  EXPECT_EQ(wrappedCalls, 2);
  HttpClientFactoryRegistry::install({});
  PexaHttpOverrides::setCertificateVerifyProvider({});
}

}  // namespace
