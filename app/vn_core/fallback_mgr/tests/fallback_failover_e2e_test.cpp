// Failover end to end on loopback: the stand-in back end serves a certificate for
// "api.vornic.invalid" on 127.0.0.1 only, so the domain never resolves, 127.0.0.3 refuses and
// 127.0.0.1 answers when it is named in TLS. Also the fetch of the served list.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QSslCertificate>

#include "await_task.h"
#include "backend_standin_process.h"
#include "fallback_controller.h"
#include "fallback_interceptor.h"
#include "fallback_mgr.h"
#include "fallback_test_support.h"
#include "http_connection_client.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "pexa_log_interceptor.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::fallback_test;

namespace {

const QString kFailoverDomain = u"api.vornic.invalid"_s;

// The system clock, except that every reading of the monotonic clock is 6 s later than the last.
class JumpingClock final : public vn::toolkit::TimeSource {
 public:
  qint64 nowMs() const override { return _system->nowMs(); }
  qint64 monotonicMs() const override { return _system->monotonicMs() + 6000 * _reads++; }
  std::unique_ptr<vn::toolkit::Timer> singleShot(qint64 ms, std::function<void()> f) override {
    return _system->singleShot(ms, std::move(f));
  }
  std::unique_ptr<vn::toolkit::Timer> periodic(qint64 ms, std::function<void()> f) override {
    return _system->periodic(ms, std::move(f));
  }

 private:
  std::shared_ptr<vn::toolkit::TimeSource> _system = vn::toolkit::systemTimeSource();
  mutable qint64 _reads = 0;
};

class FailoverE2eTest : public FallbackTest {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    // The stand-in encrypts the list with the key of this file.
    QFile settings(_dir->filePath(u"standin-settings.ini"_s));
    settings.open(QIODevice::WriteOnly);
    settings.write("[fallback]\nlist_key=" + QByteArray(kListKey) + "\n");
    settings.close();
    const QByteArray previous = qgetenv("VN_INSTALL_SETTINGS");
    qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(settings.fileName()));
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _dir->path(),
        QStringList{u"api=https@api.vornic.invalid"_s, u"wrong=https@other.vornic.invalid"_s,
                    u"plain=https"_s});
    qputenv("VN_INSTALL_SETTINGS", previous);
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }

  void SetUp() override {
    FallbackTest::SetUp();
    _standin->reset();
    _standin->clearLog();
    QFile::remove(_dir->filePath(u"fallback-groups.json"_s));
    QFile::remove(_dir->filePath(u"fallback-timestamp"_s));
    QFile caFile(_standin->caPem());
    caFile.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(caFile.readAll()));
    client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    option.connectionClientFactory = [this] { return client; };
    option.interceptors = {std::make_shared<FallbackInterceptor>(), logInterceptor()};
    PexaHttp::share().setBaseOption(std::move(option));
  }
  void TearDown() override {
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    FallbackTest::TearDown();
  }

  // The built-in table names `domain`'s addresses; the main window's state, network online.
  void useTable(const QString& stdApiHost, const QString& addresses,
                NetworkHealth health = NetworkHealth::online) {
    VNHttpConfig::setBaseUrl(HostType::stdApi, stdApiHost);
    writeSettings({u"std_api_ips="_s + addresses});
    FallbackController::share().initMemoryDefaults();
    FallbackMgr::share().setNetworkHealthy(health);
  }
  // One group: `count` unused loopback addresses for three sibling domains.
  void useSiblings(int count, NetworkHealth health) {
    QJsonArray ips;
    for (int i = 0; i < count; ++i) ips.append(QString(u"127.0.0."_s + QString::number(20 + i)));
    const QJsonObject group{
        {u"ip"_s, ips},
        {u"domain"_s, QJsonArray{kFailoverDomain, u"b.vornic.invalid"_s, u"c.vornic.invalid"_s}}};
    FallbackController::share().initMemoryDefaults();
    FallbackMgr::share().applySnapshotFromMainWindow(
        true, encryptList(QJsonDocument(QJsonObject{{u"g"_s, group}}).toJson()));
    FallbackMgr::share().setNetworkHealthy(health);
  }
  std::shared_ptr<vn::test::ScriptedRequest> call(const QString& authority,
                                                  const QString& path = u"/hello"_s) {
    auto request = std::make_shared<vn::test::ScriptedRequest>();
    request->authority = authority;
    request->path = path;
    request->params = QCborMap{{u"q"_s, u"1"_s}};
    request->headers = QCborMap{{u"Authorization"_s, u"Bearer secret-token"_s}};
    return request;
  }
  PHttpResponse fire(std::shared_ptr<BaseRequest> request) {
    return vn::test::awaitTask(PexaHttp::share().fire(std::move(request)), std::chrono::seconds(60));
  }
  PHttpError fireFailing(std::shared_ptr<BaseRequest> request) {
    try {
      fire(std::move(request));
    } catch (const PHttpError& error) {
      return error;
    }
    ADD_FAILURE() << "the call succeeded";
    return PHttpError(0, {}, std::shared_ptr<BaseRequest>());
  }
  QString port(const QString& host) const { return QString::number(_standin->port(host)); }
  int directTries() const { return static_cast<int>(logLines(u"direct ip try: "_s).size()); }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  std::shared_ptr<HttpConnectionClient> client;
};

TEST_F(FailoverE2eTest, ADeadDomainIsReachedAtItsFallbackAddressUnderItsOwnName) {
  useTable(kFailoverDomain + u":"_s + port(u"api"_s), u"127.0.0.3 127.0.0.1"_s);
  const PHttpResponse response = fire(call(kFailoverDomain + u":"_s + port(u"api"_s)));
  EXPECT_EQ(response.data.toMap().value(u"path"_s).toString(), u"/hello"_s);

  const QList<QJsonObject> calls = _standin->calls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value("host"_L1).toString(), u"api"_s);
  EXPECT_EQ(calls[0].value("query"_L1).toString(), u"q=1"_s);
  EXPECT_EQ(calls[0].value("serverName"_L1).toString(), kFailoverDomain);
  const QJsonObject headers = calls[0].value("headers"_L1).toObject();
  EXPECT_EQ(headers.value("host"_L1).toString(), kFailoverDomain);
  EXPECT_TRUE(headers.value("authorization"_L1).toString().startsWith(u"sha256:"_s));

  EXPECT_EQ(logLines(u"direct ip try: 127.0.0.3 for api.vornic.invalid"_s).size(), 1);
  const QStringList ok = logLines(u"info:[fallback_interceptor][_retryWithFallbackIp] fallback ok in "_s);
  ASSERT_EQ(ok.size(), 1);
  EXPECT_TRUE(ok[0].endsWith(u"ms via api.vornic.invalid + 127.0.0.1"_s)) << ok[0].toStdString();
  drainSaves();
  EXPECT_EQ(stored(u"fb_blk_v4_api.vornic.invalid"_s), u"127.0.0.3"_s);
  EXPECT_TRUE(link->writes.contains(QStringList{u"black_domain_v4"_s, kFailoverDomain, u"127.0.0.3"_s}));
  // No token in the log.
  EXPECT_TRUE(logLines(u"secret-token"_s).isEmpty());
}

TEST_F(FailoverE2eTest, ACertificateForAnotherNameEndsTheFailoverWithTheCallersError) {
  useTable(kFailoverDomain + u":"_s + port(u"wrong"_s), u"127.0.0.3 127.0.0.1"_s);
  const PHttpError error = fireFailing(call(kFailoverDomain + u":"_s + port(u"wrong"_s)));
  EXPECT_EQ(error.code, -1);
  EXPECT_EQ(logLines(u"non-retryable type="_s).size(), 1) << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(logLines(u"fallback ok in"_s).isEmpty());
  EXPECT_TRUE(_standin->calls().isEmpty());
}

TEST_F(FailoverE2eTest, AnIpAddressedCallFailsOverFromItsHostHeader) {
  useTable(kFailoverDomain + u":"_s + port(u"api"_s), u"127.0.0.3 127.0.0.1"_s);
  auto request = call(u"127.0.0.3:"_s + port(u"api"_s));
  request->headers.insert(u"host"_s, kFailoverDomain);
  fire(request);
  EXPECT_EQ(logLines(u"ms via api.vornic.invalid + 127.0.0.1"_s).size(), 1);
}

TEST_F(FailoverE2eTest, ARedirectedCallFailsOverFromTheHostItWasFirstAddressedTo) {
  useTable(kFailoverDomain + u":"_s + port(u"api"_s), u"127.0.0.1"_s);
  auto request = call(u"nofallback.vornic.invalid:"_s + port(u"api"_s));
  request->extra = QCborMap{{u"fallbackDomain"_s, kFailoverDomain}};
  fire(request);
  EXPECT_EQ(_standin->calls().value(0).value("headers"_L1).toObject().value("host"_L1).toString(),
            kFailoverDomain);
}

TEST_F(FailoverE2eTest, A404IsABadCandidateAndTheNextAddressIsTried) {
  useTable(kFailoverDomain + u":"_s + port(u"api"_s), u"127.0.0.1 127.0.0.3"_s);
  _standin->script({{u"host"_s, u"api"_s}, {u"path"_s, u"/hello"_s}, {u"status"_s, 404}});
  const PHttpError error = fireFailing(call(kFailoverDomain + u":"_s + port(u"api"_s)));
  EXPECT_EQ(error.code, -1);
  EXPECT_EQ(logLines(u"direct ip 127.0.0.1 for api.vornic.invalid returned HTTP 404, treat as bad candidate"_s).size(), 1);
  EXPECT_EQ(logLines(u"direct ip try: 127.0.0.3"_s).size(), 1);
  EXPECT_EQ(logLines(u"all domains/ips failed in "_s).size(), 1);
}

TEST_F(FailoverE2eTest, BadCertificatesAndHttpStatusesOfTheCallItselfAreNotFailedOver) {
  useTable(u"localhost:"_s + port(u"plain"_s), u"127.0.0.1"_s);
  fireFailing(call(u"localhost:"_s + port(u"wrong"_s)));
  EXPECT_EQ(logLines(u"onError type="_s).size(), 1);
  EXPECT_TRUE(logLines(u"onError type="_s).value(0).contains(u"bad certificate"_s) ||
              logLines(u"onError type="_s).value(0).contains(u"badCertificate"_s))
      << logLines(u"onError type="_s).value(0).toStdString();
  _standin->script({{u"host"_s, u"plain"_s}, {u"path"_s, u"/hello"_s}, {u"status"_s, 500}});
  const PHttpError error = fireFailing(call(u"localhost:"_s + port(u"plain"_s)));
  EXPECT_EQ(error.code, 500);
  EXPECT_EQ(directTries(), 0);
}

TEST_F(FailoverE2eTest, EveryAddressFailingStopsAfter24DirectCalls) {
  useSiblings(10, NetworkHealth::online);
  fireFailing(call(kFailoverDomain + u":"_s + port(u"api"_s)));
  EXPECT_EQ(directTries(), 24);
  EXPECT_EQ(logLines(u"stop after 24 attempts / "_s).size(), 1);
  EXPECT_EQ(logLines(u"domain api.vornic.invalid candidates exhausted after 10, next domain"_s).size(), 1);
}

TEST_F(FailoverE2eTest, WithoutKnownHealthNothingIsBlacklistedAndRepeatsMoveOn) {
  useSiblings(10, NetworkHealth::unknown);
  fireFailing(call(kFailoverDomain + u":"_s + port(u"api"_s)));
  EXPECT_EQ(directTries(), 24);
  EXPECT_EQ(logLines(u"domain api.vornic.invalid repeated candidate 127.0.0.20 (blacklist inactive), next domain"_s).size(), 1);
  EXPECT_TRUE(FallbackController::share().rotator().blacklist(kFailoverDomain, true).isEmpty());
  EXPECT_TRUE(link->writes.isEmpty());
}

TEST_F(FailoverE2eTest, ThreeDomainsOfThreeAddressesMakeNineCallsAndClearTheirBlacklists) {
  useSiblings(3, NetworkHealth::online);
  fireFailing(call(kFailoverDomain + u":"_s + port(u"api"_s)));
  EXPECT_EQ(directTries(), 9);
  EXPECT_EQ(logLines(u"all domains/ips failed in "_s).size(), 1);
  EXPECT_EQ(logLines(u"all black cleared for "_s).size(), 3);
  for (const QString& domain : {kFailoverDomain, u"b.vornic.invalid"_s, u"c.vornic.invalid"_s}) {
    EXPECT_TRUE(FallbackController::share().rotator().blacklist(domain, true).isEmpty());
  }
}

TEST_F(FailoverE2eTest, FifteenSecondsEndTheFailover) {
  useSiblings(10, NetworkHealth::online);
  vn::toolkit::ScopedTimeSource clock(std::make_shared<JumpingClock>());
  fireFailing(call(kFailoverDomain + u":"_s + port(u"api"_s)));
  EXPECT_LT(directTries(), 24);
  EXPECT_EQ(logLines(u"stop after "_s).size(), 1);
}

TEST_F(FailoverE2eTest, TheServedListIsStoredMirroredAndNotFetchedAgainSoon) {
  QFile groups(_dir->filePath(u"fallback-groups.json"_s));
  ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
  groups.write(R"({"g":{"ip":["127.0.0.9"],"domain":["Served.vornic.invalid"]}})");
  groups.close();
  QFile stamp(_dir->filePath(u"fallback-timestamp"_s));
  ASSERT_TRUE(stamp.open(QIODevice::WriteOnly));
  stamp.write("1700000000");
  stamp.close();
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + port(u"plain"_s));

  vn::test::awaitTask(FallbackMgr::share().init());
  ASSERT_TRUE(waitUntil([this] { return link->writes.size() >= 2; }));
  const QList<QJsonObject> calls = _standin->calls();
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls[0].value("path"_L1).toString(), u"/domains/fallback"_s);
  EXPECT_EQ(calls[0].value("query"_L1).toString(), u"timestamp=0"_s);

  const std::optional<QString> served = stored(u"fb_domains"_s);
  ASSERT_TRUE(served);
  EXPECT_EQ(stored(u"fb_ts"_s), u"1700000000"_s);
  EXPECT_EQ(link->writes, (QList<QStringList>{{u"domain_data"_s, u"data"_s, *served},
                                              {u"domain_time"_s, u"time"_s, u"1700000000"_s}}));
  EXPECT_EQ(FallbackMgr::share().encryptedDomainsSnapshot(), served);
  EXPECT_EQ(FallbackMgr::share().resolveFallbackIp(u"served.vornic.invalid"_s), u"127.0.0.9"_s);

  FallbackController::share().accountMgrStateModify(true);
  EXPECT_TRUE(waitUntil([this] {
    return !logLines(u"[fallback_controller][_refreshFallbackInfo] skip, recent success at "_s).isEmpty();
  }));
  EXPECT_EQ(_standin->calls().size(), 1);
}

TEST_F(FailoverE2eTest, AnEmptyListStoresNothing) {
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + port(u"plain"_s));
  _standin->script({{u"host"_s, u"plain"_s},
                    {u"path"_s, u"/domains/fallback"_s},
                    {u"body"_s, QJsonObject{{u"timestamp"_s, 5}, {u"domains"_s, u""_s}}}});
  FallbackController& controller = FallbackController::share();
  vn::test::awaitTask(controller.init());
  ASSERT_TRUE(waitUntil([&controller] { return !controller.isRefreshing(); }));
  EXPECT_EQ(stored(u"fb_domains"_s), std::nullopt);
  EXPECT_EQ(stored(u"fb_ts"_s), std::nullopt);
  EXPECT_TRUE(link->writes.isEmpty());
}

}  // namespace
