// One full connect handshake (field build with the controller description and the session key,
// the form POST through the app's HTTP client, the answer read into the host's records) against
// a bare HTTPS POST of the same body to the same stand-in listener, in one run.

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "backend_standin_process.h"
#include "express_login_params.h"
#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "host_account_source.h"
#include "http_connection_client.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<vn::backend::BackendStandinProcess> gStandin;
QSslConfiguration gTls;
QString gBearer;

class QuietLogger final : public ILogger {
 public:
  void logInfo(const QString&) override {}
  void logDebug(const QString&) override {}
  void logWarning(const QString&) override {}
  void logError(const QString&, const std::optional<QString>&) override {}
  void logRaw(const QString&) override {}
};

template <typename T>
T runUntil(QCoro::Task<T> task) {
  std::optional<T> result;
  QEventLoop loop;
  auto runner = [&]() -> QCoro::Task<> {
    result = co_await std::move(task);
    loop.quit();
  }();
  if (!result) loop.exec();
  return std::move(*result);
}

ExpressLoginInputs inputs() {
  ExpressLoginInputs in;
  in.action = QStringLiteral("desktop");
  in.userid = QStringLiteral("u1");
  in.clientId = QStringLiteral("c1");
  in.account = QStringLiteral("bench");
  in.sid = QStringLiteral("1");
  return in;
}

void BM_FullHandshake(benchmark::State& state) {
  for (auto _ : state) {
    auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"123"_s}});
    if (runUntil(ExtensionExpressOnVNHost::loadExpressLogin2(host, inputs()))) {
      state.SkipWithError("the handshake failed");
      break;
    }
  }
}
BENCHMARK(BM_FullHandshake)->Unit(benchmark::kMillisecond);

void BM_BarePostOfTheSameBody(benchmark::State& state) {
  auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"123"_s}});
  ExpressFullInputs build;
  build.action = u"desktop"_s;
  build.userid = u"u1"_s;
  build.clientid = u"c1"_s;
  build.isExpressV2 = true;
  auto fields = std::get<ExpressFields>(ExpressLoginParams::_expressLoginParams(*host, build));
  const ExpressLoginRequest2 shaped(u"desktop"_s, QString(), std::move(fields), std::nullopt);
  const QByteArray body = ExpressLoginParams::formBody(shaped.fields());
  QNetworkAccessManager manager;
  QNetworkRequest request(
      QUrl(u"https://"_s + gStandin->authority(u"api"_s) + u"/express_login_v2"_s));
  request.setSslConfiguration(gTls);
  request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
  request.setRawHeader("Authorization", gBearer.toUtf8());
  for (auto _ : state) {
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    benchmark::DoNotOptimize(reply->readAll());
    reply->deleteLater();
    if (!ok) {
      state.SkipWithError("the bare post failed");
      break;
    }
  }
}
BENCHMARK(BM_BarePostOfTheSameBody)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  QTemporaryDir dir;
  gStandin = std::make_unique<vn::backend::BackendStandinProcess>(
      QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(), QStringList{u"api=https"_s});
  gStandin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"bench"_s},
                     {u"password"_s, u"pw-bench"_s}, {u"userid"_s, u"500009"_s}});
  const QJsonObject issued =
      gStandin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bench"_s}});
  gBearer = u"Bearer "_s + issued.value(u"access_token"_s).toString();
  QFile ca(gStandin->caPem());
  ca.open(QIODevice::ReadOnly);
  gTls = QSslConfiguration::defaultConfiguration();
  gTls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));

  const auto client = std::make_shared<HttpConnectionClient>(gTls);
  BaseOption option;
  option.connectionClientFactory = [client] { return client; };
  option.defaultHeaders.insert(u"Authorization"_s, gBearer);
  VNHttp::share().initBaseOption(std::move(option));
  VNHttpConfig::setBaseUrl(HostType::stdApi, gStandin->authority(u"api"_s));

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VnLogger::setImpl(nullptr);
  gStandin.reset();
  return 0;
}
