// Cost of one back-end call through the app's interceptor chain (the failover slot as a
// pass-through, token, ETag, API, log) against a bare QNetworkAccessManager GET of the same URL,
// both on one pooled TLS connection to the same loopback stand-in, in one run.

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <optional>

#include "api_interceptor.h"
#include "backend_standin_process.h"
#include "base_interceptor.h"
#include "etag_cache_interceptor.h"
#include "http_connection_client.h"
#include "pexa_log_interceptor.h"
#include "token_interceptor.h"
#include "vn_base_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<vn::backend::BackendStandinProcess> gStandin;
QSslConfiguration gTls;

class BenchRequest final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return u"/bench"_s; }
  std::optional<QCborMap> getParams() const override { return QCborMap{{u"page"_s, 1}}; }
  bool accessTokenSupport() const override { return false; }
};

bool runUntil(QCoro::Task<PHttpResponse> task) {
  bool ok = false;
  bool done = false;
  QEventLoop loop;
  auto runner = [&]() -> QCoro::Task<> {
    try {
      co_await std::move(task);
      ok = true;
    } catch (...) {
    }
    done = true;
    loop.quit();
  }();
  if (!done) {
    loop.exec();
  }
  return ok;
}

void BM_BareNetworkManagerGet(benchmark::State& state) {
  QNetworkAccessManager manager;
  QNetworkRequest request(QUrl(u"https://"_s + gStandin->authority(u"api"_s) + u"/bench?page=1"_s));
  request.setSslConfiguration(gTls);
  for (auto _ : state) {
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError) {
      state.SkipWithError("bare GET failed");
    }
    benchmark::DoNotOptimize(reply->readAll());
    delete reply;
  }
}
BENCHMARK(BM_BareNetworkManagerGet)->Unit(benchmark::kMicrosecond);

void BM_FiveInterceptorChain(benchmark::State& state) {
  const auto client = std::make_shared<HttpConnectionClient>(gTls);
  BaseOption option;
  option.defaultHeaders = {{u"User-Agent"_s, u"VornicBench/1.0"_s},
                           {u"Content-Type"_s, u"application/json"_s}};
  option.connectionClientFactory = [client] { return client; };
  option.interceptors = {std::make_shared<BaseInterceptor>(), std::make_shared<TokenInterceptor>(),
                         std::make_shared<EtagCacheInterceptor>(),
                         std::make_shared<ApiInterceptor>(), logInterceptor()};
  VNHttp::share().initBaseOption(std::move(option));
  for (auto _ : state) {
    if (!runUntil(VNHttp::share().fire(std::make_shared<BenchRequest>()))) {
      state.SkipWithError("chain call failed");
    }
  }
}
BENCHMARK(BM_FiveInterceptorChain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vn::bench::QuietLogger silent;
  VnLogger::setImpl(&silent);
  QTemporaryDir dir;
  gStandin = std::make_unique<vn::backend::BackendStandinProcess>(
      QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(), QStringList{u"api=https"_s});
  QFile ca(gStandin->caPem());
  ca.open(QIODevice::ReadOnly);
  gTls = QSslConfiguration::defaultConfiguration();
  gTls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  VNHttpConfig::setBaseUrl(HostType::vnApi, gStandin->authority(u"api"_s));

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VnLogger::setImpl(nullptr);
  gStandin.reset();
  return 0;
}
