// Log packaging against a plain archive of the same files: 100 logs of 0.55 MiB that do not
// compress (55 MiB), so the packed archive passes the 50 MiB limit and is reduced. The reduction
// sizes its selection from each entry's share and writes one archive, taking the compressed data
// over from the packed archive, so the whole packing should cost about one plain pass.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "log_zip_packer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFileCount = 100;
constexpr qint64 kFileBytes = 576'716;  // 0.55 MiB

struct LogFolder {
  QTemporaryDir dir;
  QString logs;
  QString work;
  qint64 nowMs = QDateTime::currentMSecsSinceEpoch();

  LogFolder() {
    logs = dir.filePath(u"logs"_s);
    work = dir.filePath(u"work"_s);
    QDir().mkpath(logs);
    QDir().mkpath(work);
    QRandomGenerator generator(11);
    const QStringList prefixes = vn::upload_log::mustKeepPrefixes();
    for (int i = 0; i < kFileCount; ++i) {
      const QString name = i < prefixes.size()
                               ? QString(prefixes[i] + u".log"_s)
                               : QString(u"component_"_s + QString::number(i) + u".log"_s);
      QByteArray bytes(kFileBytes, Qt::Uninitialized);
      generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
      QFile file(QDir(logs).filePath(name));
      if (!file.open(QIODevice::WriteOnly)) continue;
      file.write(bytes);
      file.flush();
      file.setFileTime(QDateTime::fromMSecsSinceEpoch(nowMs - qint64(i + 1) * 60'000),
                       QFileDevice::FileModificationTime);
    }
  }
};

LogFolder& folder() {
  static LogFolder instance;
  return instance;
}

void BM_PackageLogsWithReduction(benchmark::State& state) {
  LogFolder& f = folder();
  qint64 archiveBytes = 0;
  for (auto _ : state) {
    const QString archive =
        vn::upload_log::packFolder(f.logs, f.work, u"bench-pack.zip"_s, 3, f.nowMs);
    archiveBytes = QFileInfo(archive).size();
    QFile::remove(archive);
  }
  state.counters["archive_MiB"] = double(archiveBytes) / (1024.0 * 1024.0);
  state.SetBytesProcessed(state.iterations() * kFileCount * kFileBytes);
}
BENCHMARK(BM_PackageLogsWithReduction)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SingleLibzipPass(benchmark::State& state) {
  LogFolder& f = folder();
  const QList<vn::upload_log::LogFileEntry> files =
      vn::upload_log::recentLogFiles(f.logs, 3, f.nowMs);
  const QString archive = QDir(f.work).filePath(u"bench-plain.zip"_s);
  for (auto _ : state) {
    vn::upload_log::writeZip(archive, files);
    benchmark::DoNotOptimize(QFileInfo(archive).size());
  }
  state.counters["archive_MiB"] = double(QFileInfo(archive).size()) / (1024.0 * 1024.0);
  QFile::remove(archive);
  state.SetBytesProcessed(state.iterations() * kFileCount * kFileBytes);
}
BENCHMARK(BM_SingleLibzipPass)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
