// The app's own update package fetched as "Update Now" fetches it: a 50 MiB package published on
// the stand-in update server, downloaded over TLS by the download helper, which checks its MD5 as
// it writes the file. The reference is curl fetching the same address into a file, then md5sum of
// that file, in the same run against the same server. The two should cost about the same: both
// are bound by the loopback TLS transfer and the hashing.
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "backend_standin_process.h"
#include "download_helper.h"
#include "http_connection_client.h"
#include "qt_bench_loop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kPackageBytes = 50LL * 1024 * 1024;

struct Server {
  QTemporaryDir dir;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  QString url;
  QString md5;
  std::shared_ptr<HttpConnectionClient> client;

  Server() {
    const QString package = dir.filePath(u"package.bin"_s);
    QFile file(package);
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray bytes(kPackageBytes, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    file.write(bytes);
    file.close();
    md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   dir.filePath(u"backend"_s), QStringList{u"api=https"_s});
    standin->command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VORNIC_X_WINDOWS"_s}, {u"file"_s, package},
                      {u"versionno"_s, u"99.0.0"_s}});
    url = u"https://"_s + standin->authority(u"api"_s) + u"/downloads/softwares/VORNIC_X_WINDOWS"_s;
    QFile ca(standin->caPem());
    ca.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    client = std::make_shared<HttpConnectionClient>(tls);
  }
};

Server& server() {
  static Server instance;
  return instance;
}

// The download to its end; the error's text when it failed.
std::optional<QString> download(const QString& target) {
  bool done = false;
  std::optional<QString> failure;
  [](QString url, QString path, QString md5, std::shared_ptr<HttpConnectionClient> client, bool* finished,
     std::optional<QString>* error) -> QCoro::Task<> {
    try {
      DownloadHelper helper({}, {}, std::move(client));
      QCoro::Task<> running = helper.download(std::move(url), std::move(path), std::move(md5));
      co_await std::move(running);
    } catch (const std::exception& e) {
      *error = QString::fromUtf8(e.what());
    }
    *finished = true;
  }(server().url, target, server().md5, server().client, &done, &failure);
  if (!spinUntil([&done] { return done; }, 120000)) return u"timed out"_s;
  return failure;
}

void BM_DownloadHelperFetchAndMd5(benchmark::State& state) {
  const QString target = server().dir.filePath(u"ours.bin"_s);
  for (auto _ : state) {
    QFile::remove(target);
    if (const auto failure = download(target)) {
      state.SkipWithError(failure->toStdString().c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(BM_DownloadHelperFetchAndMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CurlAndMd5sumReference(benchmark::State& state) {
  const QString target = server().dir.filePath(u"curl.bin"_s);
  QByteArray digest;
  for (auto _ : state) {
    QProcess curl;
    curl.start(u"curl"_s, {u"-sf"_s, u"--cacert"_s, server().standin->caPem(), u"-o"_s, target, server().url});
    curl.waitForFinished(-1);
    QProcess md5sum;
    md5sum.start(u"md5sum"_s, {target});
    md5sum.waitForFinished(-1);
    digest = md5sum.readAllStandardOutput().left(32);
    benchmark::DoNotOptimize(digest);
  }
  if (digest != server().md5.toLatin1()) state.SkipWithError("curl and md5sum gave another digest");
  state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(BM_CurlAndMd5sumReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (server().url.isEmpty()) {
    std::fprintf(stderr, "upgrade_download_bench: the stand-in did not publish the package\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
