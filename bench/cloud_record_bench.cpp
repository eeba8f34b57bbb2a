// The recording manager's streaming SHA-256 of a recording against sha256sum over the same file,
// in one run, with the process's peak resident size beside it (the digest reads one block at a
// time, so the peak must not grow with the file). VN_BENCH_RECORDING_BYTES sets the file's size
// (2 GiB by default); the file is written once into a temporary folder and removed at the end.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_pairs.h"
#include "bench_support.h"
#include "cloud_record_video_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString gRecording;
QString gExpected;

// VmHWM of /proc/self/status, bytes; 0 when it cannot be read.
double peakResidentBytes() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
  }
  return 0;
}

void BM_ManagerStreamingSha256(benchmark::State& state) {
  const double before = peakResidentBytes();
  for (auto _ : state) {
    const QString digest = vn::bench::runSync(CloudRecordVideoMgr::calcFileSha256Stream(gRecording));
    if (digest != gExpected) state.SkipWithError("digest differs from sha256sum");
  }
  state.SetBytesProcessed(state.iterations() * QFile(gRecording).size());
  state.counters["peak_rss_growth_bytes"] = peakResidentBytes() - before;
}
BENCHMARK(BM_ManagerStreamingSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sum(benchmark::State& state) {
  for (auto _ : state) {
    QProcess tool;
    tool.start(u"sha256sum"_s, {gRecording});
    tool.waitForFinished(-1);
    const QString digest = QString::fromLatin1(tool.readAllStandardOutput().split(' ').value(0)).toUpper();
    if (digest != gExpected) state.SkipWithError("sha256sum gave another digest");
  }
  state.SetBytesProcessed(state.iterations() * QFile(gRecording).size());
}
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vn::bench::QuietLogger silent;
  VnLogger::setImpl(&silent);
  bool ok = false;
  qint64 size = qEnvironmentVariable("VN_BENCH_RECORDING_BYTES").toLongLong(&ok);
  if (!ok || size <= 0) size = qint64(2) << 30;
  QTemporaryDir dir;
  gRecording = dir.filePath(u"recording.mp4"_s);
  {
    QFile file(gRecording);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i) block[i] = char((i * 131) % 251);
    for (qint64 written = 0; written < size; written += block.size()) {
      block[0] = char(written >> 20);
      file.write(block.constData(), qMin<qint64>(block.size(), size - written));
    }
  }
  QProcess tool;
  tool.start(u"sha256sum"_s, {gRecording});
  tool.waitForFinished(-1);
  gExpected = QString::fromLatin1(tool.readAllStandardOutput().split(' ').value(0)).toUpper();
  const int result = vn_bench::run_with_pairs(
      argc, argv, {{"streaming SHA-256", "BM_ManagerStreamingSha256/real_time", "BM_Sha256sum/real_time"}}, 3);
  VnLogger::setImpl(nullptr);
  return result;
}
