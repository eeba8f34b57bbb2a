// Time to the first good answer when the API domain is dead (the call fails to resolve, the
// failover tries a refusing address, then reaches the good one under the domain's name) against
// one direct TLS connect and request to the good address, in one run against the same stand-in.

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <memory>
#include <optional>

#include "backend_standin_process.h"
#include "fallback_direct_client.h"
#include "fallback_interceptor.h"
#include "fallback_mgr.h"
#include "http_connection_client.h"
#include "vn_base_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDomain = u"api.vornic.invalid"_s;
std::unique_ptr<vn::backend::BackendStandinProcess> gStandin;
QSslConfiguration gTls;

class BenchRequest final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return u"/bench"_s; }
  bool accessTokenSupport() const override { return false; }
};

template <typename T>
bool runUntil(QCoro::Task<T> task) {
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
  if (!done) loop.exec();
  return ok;
}

void BM_FailoverToFirstGoodAnswer(benchmark::State& state) {
  const auto client = std::make_shared<HttpConnectionClient>(gTls);
  BaseOption option;
  option.connectionClientFactory = [client] { return client; };
  option.interceptors = {std::make_shared<FallbackInterceptor>()};
  VNHttp::share().initBaseOption(std::move(option));
  for (auto _ : state) {
    if (!runUntil(VNHttp::share().fire(std::make_shared<BenchRequest>()))) {
      state.SkipWithError("the failover gave no answer");
      break;
    }
  }
}
BENCHMARK(BM_FailoverToFirstGoodAnswer)->Unit(benchmark::kMillisecond);

void BM_OneDirectTlsCall(benchmark::State& state) {
  const FallbackDirectClient direct;
  for (auto _ : state) {
    HttpRequestOptions options;
    options.uri = QUrl(u"https://127.0.0.1:"_s + QString::number(gStandin->port(u"api"_s)) +
                       u"/bench"_s);
    options.headers = QCborMap{{u"Host"_s, kDomain}};
    if (!runUntil(direct.send(std::move(options), kDomain, gTls))) {
      state.SkipWithError("the direct call failed");
      break;
    }
  }
}
BENCHMARK(BM_OneDirectTlsCall)->Unit(benchmark::kMillisecond);

// For reading the first figure: most of it is the failed name lookup of the dead domain.
void BM_DeadDomainCallAlone(benchmark::State& state) {
  const auto client = std::make_shared<HttpConnectionClient>(gTls);
  BaseOption option;
  option.connectionClientFactory = [client] { return client; };
  VNHttp::share().initBaseOption(std::move(option));
  for (auto _ : state) {
    benchmark::DoNotOptimize(runUntil(VNHttp::share().fire(std::make_shared<BenchRequest>())));
  }
}
BENCHMARK(BM_DeadDomainCallAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vn::bench::QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  QTemporaryDir dir;
  gStandin = std::make_unique<vn::backend::BackendStandinProcess>(
      QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(),
      QStringList{u"api=https@api.vornic.invalid"_s});
  QFile ca(gStandin->caPem());
  ca.open(QIODevice::ReadOnly);
  gTls = QSslConfiguration::defaultConfiguration();
  gTls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));

  // The built-in table of this run: a refusing address first, then the stand-in.
  QFile settings(dir.filePath(u"install-settings.ini"_s));
  settings.open(QIODevice::WriteOnly);
  settings.write("[fallback]\nstd_api_ips=127.0.0.3 127.0.0.1\n");
  settings.close();
  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(settings.fileName()));
  VNHttpConfig::setBaseUrl(HostType::stdApi,
                           kDomain + u":"_s + QString::number(gStandin->port(u"api"_s)));
  FallbackMgr::share().initMemoryDefaults();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VnLogger::setImpl(nullptr);
  gStandin.reset();
  return 0;
}
