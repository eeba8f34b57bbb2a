// The recording manager against the tools a user would reach for, in one run, with the process's
// peak resident size beside each of its two halves:
// - the streaming SHA-256 of a recording against sha256sum over the same file (the digest reads
//   one block at a time, so the peak must not grow with the file);
// - the chunked upload of a finished recording to the stand-in back end (one loop tick: the
//   status, every chunk, the clean-up) against curl -T sending the same chunks to the same
//   stand-in over one connection (the upload holds one chunk at a time, so the peak stays within
//   the slice size plus a constant).
// VN_BENCH_RECORDING_BYTES sets the digested file's size (2 GiB by default), VN_BENCH_UPLOAD_BYTES
// the uploaded one's (256 MiB), VN_BENCH_SLICE_BYTES the chunk size (4 MiB). The stand-in keeps
// only the size of each chunk in its call log. Files are written into a temporary folder and
// removed at the end.

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <benchmark/benchmark.h>

#include <memory>

#include "backend_standin_process.h"
#include "bench_pairs.h"
#include "bench_support.h"
#include "box_store.h"
#include "cloud_record_config_cache_impl.h"
#include "cloud_record_video_mgr.h"
#include "http_connection_client.h"
#include "secret_protector.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString gRecording;
QString gExpected;
QString gUploadSource;
QString gUploadDigest;
QString gRecordings;
QStringList gChunkFiles;
qint64 gSliceBytes = 0;
std::unique_ptr<vn::backend::BackendStandinProcess> gStandin;

QByteArray statusField(const char* name) {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(name)) return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0);
  }
  return {};
}

// The peak is reset ("5" to clear_refs), so each half measures its own peak over the resident size
// it started with, whatever ran before it.
double startPeakWindow() {
  QFile clear(u"/proc/self/clear_refs"_s);
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
  return statusField("VmRSS:").toDouble() * 1024;
}
double peakBytes() { return statusField("VmHWM:").toDouble() * 1024; }

QString sha256sum(const QString& path) {
  QProcess tool;
  tool.start(u"sha256sum"_s, {path});
  tool.waitForFinished(-1);
  return QString::fromLatin1(tool.readAllStandardOutput().split(' ').value(0)).toUpper();
}

bool writeFile(const QString& path, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (qsizetype i = 0; i < block.size(); ++i) block[i] = char((i * 131) % 251);
  for (qint64 written = 0; written < size; written += block.size()) {
    block[0] = char(written >> 20);
    if (file.write(block.constData(), qMin<qint64>(block.size(), size - written)) < 0) return false;
  }
  return true;
}

qint64 sizeFromEnvironment(const char* name, qint64 fallback) {
  bool ok = false;
  const qint64 size = qEnvironmentVariable(name).toLongLong(&ok);
  return ok && size > 0 ? size : fallback;
}

void BM_ManagerStreamingSha256(benchmark::State& state) {
  const double before = startPeakWindow();
  for (auto _ : state) {
    const QString digest = vn::bench::runSync(CloudRecordVideoMgr::calcFileSha256Stream(gRecording));
    if (digest != gExpected) state.SkipWithError("digest differs from sha256sum");
  }
  state.SetBytesProcessed(state.iterations() * QFile(gRecording).size());
  state.counters["peak_rss_growth_bytes"] = peakBytes() - before;
}
BENCHMARK(BM_ManagerStreamingSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sum(benchmark::State& state) {
  for (auto _ : state) {
    if (sha256sum(gRecording) != gExpected) state.SkipWithError("sha256sum gave another digest");
  }
  state.SetBytesProcessed(state.iterations() * QFile(gRecording).size());
}
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

QCoro::Task<bool> recordSegment(QString path, qint64 size) {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QString fastcode = u"F1"_s;
  const QString remoteId = u"123"_s;
  QCoro::Task<> starting = CloudRecordVideoMgr::share().startRecord(fastcode, path, remoteId, 0, 77, now);
  co_await std::move(starting);
  QCoro::Task<> ending = CloudRecordVideoMgr::share().endRecord(now + 1800, gUploadDigest, size, path);
  co_await std::move(ending);
  co_return true;
}

QCoro::Task<bool> oneTick() {
  QCoro::Task<> tick = CloudRecordVideoMgr::share()._readCacheThread();
  co_await std::move(tick);
  co_return true;
}

QCoro::Task<bool> openStore() {
  QCoro::Task<> opening = CloudRecordConfigCacheImpl::init();
  co_await std::move(opening);
  co_return true;
}

QCoro::Task<bool> closeStore() {
  QCoro::Task<> closing = CloudRecordConfigCacheImpl::instance().close();
  co_await std::move(closing);
  co_return true;
}

void BM_ManagerChunkedUpload(benchmark::State& state) {
  const qint64 size = QFile(gUploadSource).size();
  const double before = startPeakWindow();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = gRecordings + u"/segment-"_s + QString::number(++n) + u".mp4"_s;
    QFile::copy(gUploadSource, path);
    vn::bench::runSync(recordSegment(path, size));
    gStandin->clearLog();
    state.ResumeTiming();
    vn::bench::runSync(oneTick());
    state.PauseTiming();
    // Sent whole: the stand-in saw every byte, and the manager removed the file.
    qint64 sent = 0;
    for (const QJsonObject& call : gStandin->calls()) {
      if (call.value(u"path"_s).toString() == u"/video/upload"_s) sent += call.value(u"bodyBytes"_s).toInteger();
    }
    if (sent != size || QFile::exists(path)) state.SkipWithError("the upload did not complete");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["peak_rss_growth_bytes"] = peakBytes() - before;
  state.counters["slice_bytes"] = double(gSliceBytes);
}
BENCHMARK(BM_ManagerChunkedUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlChunkedUpload(benchmark::State& state) {
  const QString url = u"https://"_s + gStandin->authority(u"api"_s) + u"/video/upload/"_s;
  // curl -T "{a,b,...}" URL/ sends each file to URL/<name>, in turn, on one connection.
  const QString files = u"{"_s + gChunkFiles.join(u',') + u"}"_s;
  for (auto _ : state) {
    QProcess tool;
    // No "Expect: 100-continue": the stand-in does not send the interim answer, and curl would
    // wait a second for it before every chunk.
    tool.start(u"curl"_s, {u"-sS"_s, u"-o"_s, u"/dev/null"_s, u"--cacert"_s, gStandin->caPem(), u"-H"_s,
                          u"Content-Type: application/octet-stream"_s, u"-H"_s, u"Expect:"_s, u"-T"_s, files, url});
    tool.waitForFinished(-1);
    if (tool.exitCode() != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * QFile(gUploadSource).size());
}
BENCHMARK(BM_CurlChunkedUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

bool setUpUpload(const QTemporaryDir& dir) {
  gStandin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                  dir.filePath(u"standin"_s), QStringList{u"api=https"_s});
  QFile ca(gStandin->caPem());
  if (!ca.open(QIODevice::ReadOnly)) return false;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  const auto client = std::make_shared<HttpConnectionClient>(tls);
  BaseOption option;
  option.connectionClientFactory = [client] { return client; };
  VNHttp::share().initBaseOption(std::move(option));
  VNHttpConfig::setBaseUrl(HostType::stdApi, gStandin->authority(u"api"_s));

  SecretProtector::setKeyFilePath(dir.filePath(u"secret.key"_s));
  QDir().mkpath(dir.filePath(u"boxes"_s));
  BoxStore::share().setBaseFolder(dir.filePath(u"boxes"_s));
  gRecordings = dir.filePath(u"recordings"_s);
  QDir().mkpath(gRecordings);
  CloudRecordVideoMgr::share().setRecordingsFolder([] { return gRecordings; });
  vn::bench::runSync(openStore());

  const qint64 expiry = QDateTime::currentSecsSinceEpoch() + 7200;
  gStandin->script({{u"path"_s, u"/video/general_token"_s},
                    {u"body"_s, QJsonObject{{u"token"_s, u"bench-video-token-0123456789"_s},
                                            {u"token_expire"_s, expiry}, {u"user_id"_s, 11}, {u"ent_id"_s, 22}}}});
  gStandin->script({{u"path"_s, u"/video/status"_s},
                    {u"body"_s, QJsonObject{{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, gSliceBytes},
                                            {u"upload_type"_s, 0}, {u"status_size"_s, 0}}}});
  gStandin->script({{u"path"_s, u"/video/upload*"_s}, {u"logBody"_s, false}});

  gUploadSource = dir.filePath(u"upload-source.mp4"_s);
  if (!writeFile(gUploadSource, sizeFromEnvironment("VN_BENCH_UPLOAD_BYTES", qint64(256) << 20))) return false;
  gUploadDigest = sha256sum(gUploadSource);
  // The same chunks as files for curl.
  QFile source(gUploadSource);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QDir().mkpath(dir.filePath(u"chunks"_s));
  for (int i = 0; !source.atEnd(); ++i) {
    const QString name = dir.filePath(u"chunks/c"_s + QString::number(i));
    QFile chunk(name);
    if (!chunk.open(QIODevice::WriteOnly) || chunk.write(source.read(gSliceBytes)) < 0) return false;
    gChunkFiles << name;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vn::bench::QuietLogger silent;
  VnLogger::setImpl(&silent);
  QTemporaryDir dir;
  gRecording = dir.filePath(u"recording.mp4"_s);
  if (!writeFile(gRecording, sizeFromEnvironment("VN_BENCH_RECORDING_BYTES", qint64(2) << 30))) return 1;
  gExpected = sha256sum(gRecording);
  // The stand-in takes bodies up to 16 MiB.
  gSliceBytes = qBound<qint64>(4096, sizeFromEnvironment("VN_BENCH_SLICE_BYTES", qint64(4) << 20), qint64(16) << 20);
  if (!setUpUpload(dir)) return 1;
  const int result = vn_bench::run_with_pairs(
      argc, argv,
      {{"streaming SHA-256", "BM_ManagerStreamingSha256/real_time", "BM_Sha256sum/real_time"},
       {"chunked upload", "BM_ManagerChunkedUpload/real_time", "BM_CurlChunkedUpload/real_time"}},
      3);
  CloudRecordVideoMgr::share().resetForTest();
  vn::bench::runSync(closeStore());
  gStandin.reset();
  VnLogger::setImpl(nullptr);
  return result;
}
