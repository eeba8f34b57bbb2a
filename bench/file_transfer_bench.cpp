// The file transfer engine against references in the same run:
// - the stand-in core copying a tree of 2,000 files (1 KB to 64 MB) unthrottled, as a transfer
//   of the feature does, against cp -r of the same tree;
// - one status update of a transfer queue of 10,000 items (sorted by state and time, then
//   notified) against one std::stable_sort of such a list;
// - the transmission report's streamed MD5 of a 1 GB file against md5sum.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench_pairs.h"
#include "file_transmission_first_log_handler.h"
#include "qt_bench_loop.h"
#include "transfer_queue.h"
#include "vn_feature_records.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTreeFiles = 2000;
constexpr qint64 kBigFile = 64LL * 1024 * 1024;
constexpr qint64 kDigestBytes = 1024LL * 1024 * 1024;

void writeRandom(const QString& path, qint64 size, QRandomGenerator& generator) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  QByteArray chunk(static_cast<qsizetype>(std::min<qint64>(size, 8 << 20)), Qt::Uninitialized);
  for (qint64 written = 0; written < size; written += chunk.size()) {
    generator.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
    file.write(chunk.constData(), std::min<qint64>(chunk.size(), size - written));
  }
}

// Mostly small files in nested folders, every 250th one 64 MB.
struct Tree {
  QTemporaryDir dir;
  QString source;
  qint64 bytes = 0;
  Tree() {
    source = dir.filePath(u"tree"_s);
    QRandomGenerator generator(11);
    for (int i = 0; i < kTreeFiles; ++i) {
      const QString folder = source + u"/d"_s + QString::number(i % 20) + u"/e"_s + QString::number(i % 7);
      QDir().mkpath(folder);
      const qint64 size = i % 250 == 0 ? kBigFile : 1024LL << (i % 7);
      writeRandom(folder + u"/f"_s + QString::number(i) + u".bin"_s, size, generator);
      bytes += size;
    }
  }
};

Tree& tree() {
  static Tree instance;
  return instance;
}

int countFiles(const QString& folder) {
  int count = 0;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++count;
  return count;
}

// The stand-in core's exported functions, as the app binds them.
struct Core {
  QLibrary library{QString::fromUtf8(VN_CORE_STANDIN_PATH)};
  int32_t (*addUpload)(uint32_t, const char*, const char*) = nullptr;
  VN_Transfer_Info_* (*state)(uint32_t) = nullptr;
  Core() {
    if (!library.load()) return;
    addUpload = reinterpret_cast<decltype(addUpload)>(library.resolve("control_file_add_update_file"));
    state = reinterpret_cast<decltype(state)>(library.resolve("control_file_get_file_transferstate"));
  }
};

Core& core() {
  static Core instance;
  return instance;
}

void BM_StandinCoreTreeUpload(benchmark::State& state) {
  Core& c = core();
  if (!c.addUpload || !c.state) {
    state.SkipWithError("no stand-in core");
    return;
  }
  const QByteArray source = tree().source.toUtf8();
  uint32_t plugin = 900;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh host each round: nothing to resume.
    ++plugin;
    state.ResumeTiming();
    if (c.addUpload(plugin, source.constData(), "C:\\copy") != 0) {
      state.SkipWithError("upload refused");
      return;
    }
    // Done when no transfer runs and every file is in place.
    const QString target = qEnvironmentVariable("VN_CORE_STANDIN_FILES") + u"/plugin-"_s + QString::number(plugin) +
                           u"/C/copy/tree"_s;
    while (c.state(plugin) != nullptr || countFiles(target) < kTreeFiles) QThread::usleep(200);
    state.PauseTiming();
    QDir(qEnvironmentVariable("VN_CORE_STANDIN_FILES") + u"/plugin-"_s + QString::number(plugin)).removeRecursively();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * tree().bytes);
}
BENCHMARK(BM_StandinCoreTreeUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CpRecursiveReference(benchmark::State& state) {
  const QString target = QDir(qEnvironmentVariable("VN_CORE_STANDIN_FILES")).filePath(u"cp-copy"_s);
  for (auto _ : state) {
    QProcess cp;
    cp.start(u"cp"_s, {u"-r"_s, tree().source, target});
    cp.waitForFinished(-1);
    state.PauseTiming();
    QDir(target).removeRecursively();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * tree().bytes);
}
BENCHMARK(BM_CpRecursiveReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

FileTransferItem::Ptr queuedItem(int i) {
  auto entry = std::make_shared<RFileItem>();
  entry->fileName = u"f"_s + QString::number(i);
  entry->fullPath = u"/src/"_s + entry->fileName;
  entry->dataLen = 1 << 20;
  return std::make_shared<FileTransferItem>(u"C:\\in"_s, entry, entry->fileName, entry->fullPath,
                                            entry->fileName, FileTransferType::upload);
}

TransferQueueServices quietServices() {
  TransferQueueServices services;
  services.readRecord = [](QString) -> QCoro::Task<FileTransferModel> { co_return FileTransferModel(); };
  services.writeRecord = [](const QString&, const FileTransferModel&) {};
  services.report = [](const std::optional<QString>&, qint64, FileTransferState, const FileTransferItem::Ptr&) {};
  return services;
}

// Made once: the benchmark library calls a body several times to choose its iterations.
TransferQueue& bigQueue() {
  static TransferQueue* queue = [] {
    auto* made = new TransferQueue(quietServices());
    QList<FileTransferItem::Ptr> items;
    for (int i = 0; i < 10'000; ++i) items << queuedItem(i);
    made->addTransferFile(1, items);
    return made;
  }();
  return *queue;
}

void BM_QueueStatusUpdateOf10000(benchmark::State& state) {
  TransferQueue& queue = bigQueue();
  const FileTransferItem::Ptr current = queue.currentTransferItem();
  qint64 done = 0;
  for (auto _ : state) {
    done += 1000;
    queue.updateFileTransferringInfo(done, current, 1 << 20);
  }
  benchmark::DoNotOptimize(current->progress);
}
BENCHMARK(BM_QueueStatusUpdateOf10000)->Unit(benchmark::kMicrosecond);

void BM_StableSortOf10000Reference(benchmark::State& state) {
  QList<FileTransferItem::Ptr> items;
  for (int i = 0; i < 10'000; ++i) {
    items << queuedItem(i);
    items.last()->setTransferState(i == 0 ? FileTransferState::transferring : FileTransferState::waiting);
  }
  for (auto _ : state) {
    std::stable_sort(items.begin(), items.end(), [](const FileTransferItem::Ptr& a, const FileTransferItem::Ptr& b) {
      if (*a->transferState != *b->transferState) return *a->transferState < *b->transferState;
      return a->lastUpdateTime < b->lastUpdateTime;
    });
    benchmark::DoNotOptimize(items.first());
  }
}
BENCHMARK(BM_StableSortOf10000Reference)->Unit(benchmark::kMicrosecond);

struct BigFile {
  QTemporaryDir dir;
  QString path;
  BigFile() {
    path = dir.filePath(u"big.bin"_s);
    QRandomGenerator generator(5);
    writeRandom(path, kDigestBytes, generator);
  }
};

BigFile& bigFile() {
  static BigFile instance;
  return instance;
}

void BM_ReportMd5Of1GB(benchmark::State& state) {
  QString digest;
  for (auto _ : state) {
    digest = runTask(FileTransmissionFirstLogHandler::_getFileMd5(bigFile().path));
    benchmark::DoNotOptimize(digest);
  }
  if (digest.size() != 32) state.SkipWithError("no digest");
  state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_ReportMd5Of1GB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Md5sumOf1GBReference(benchmark::State& state) {
  QByteArray out;
  for (auto _ : state) {
    QProcess md5sum;
    md5sum.start(u"md5sum"_s, {bigFile().path});
    md5sum.waitForFinished(-1);
    out = md5sum.readAllStandardOutput();
  }
  if (out.size() < 32) state.SkipWithError("md5sum gave nothing");
  state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Md5sumOf1GBReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir hosts;
  if (qEnvironmentVariableIsEmpty("VN_CORE_STANDIN_FILES")) qputenv("VN_CORE_STANDIN_FILES", hosts.path().toLocal8Bit());
  QCoreApplication application(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"tree upload vs cp -r", "BM_StandinCoreTreeUpload/iterations:1/real_time",
        "BM_CpRecursiveReference/iterations:1/real_time"},
       {"queue update vs stable_sort", "BM_QueueStatusUpdateOf10000", "BM_StableSortOf10000Reference"},
       {"report md5 vs md5sum", "BM_ReportMd5Of1GB/iterations:2/real_time",
        "BM_Md5sumOf1GBReference/iterations:2/real_time"}},
      3);
}
