// The MD5 check of a downloaded helper package: the download helper reads the 200 MiB file in
// chunks on a worker thread while the event loop keeps running; md5sum of the same file in the
// same run is the reference. Both should cost about the same: the check is bound by hashing.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "download_helper.h"
#include "qt_bench_loop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kPackageBytes = 200LL * 1024 * 1024;

struct Package {
  QTemporaryDir dir;
  QString path;
  Package() {
    path = dir.filePath(u"package.bin"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QRandomGenerator generator(7);
    QByteArray chunk(8 * 1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < kPackageBytes; written += chunk.size()) {
      generator.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
      file.write(chunk);
    }
  }
};

Package& package() {
  static Package instance;
  return instance;
}

void BM_DownloadHelperStreamedMd5(benchmark::State& state) {
  const QString path = package().path;
  QString digest;
  for (auto _ : state) {
    digest = runTask(DownloadHelper::fileMd5(path));
    benchmark::DoNotOptimize(digest);
  }
  if (digest.size() != 32) state.SkipWithError("no digest");
  state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(BM_DownloadHelperStreamedMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Md5sumReference(benchmark::State& state) {
  const QString path = package().path;
  QByteArray out;
  for (auto _ : state) {
    QProcess md5sum;
    md5sum.start(u"md5sum"_s, {path});
    md5sum.waitForFinished(-1);
    out = md5sum.readAllStandardOutput();
    benchmark::DoNotOptimize(out);
  }
  if (out.size() < 32) state.SkipWithError("md5sum gave nothing");
  state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(BM_Md5sumReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Same digests, or the comparison means nothing.
  const QString ours = runTask(DownloadHelper::fileMd5(package().path));
  QProcess md5sum;
  md5sum.start(u"md5sum"_s, {package().path});
  md5sum.waitForFinished(-1);
  if (!md5sum.readAllStandardOutput().startsWith(ours.toLatin1())) {
    std::fprintf(stderr, "download_md5_bench: the digests differ\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
