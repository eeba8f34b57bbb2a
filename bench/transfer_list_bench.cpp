// The transfer list over queues of 1,000 and 10,000 items, in the same run: one status sample of
// the running item (progress, speed, time left) reaching the list, whose rows are kept and updated
// where they stand, against building the whole list again for every sample.

#include <QtWidgets/QApplication>

#include <memory>

#include "bench_pairs.h"
#include "file_transfer_list_widget.h"
#include "model/file/r_file_item.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kListSize(1280, 768);

// A queue of `count` uploads, the first one running; no store and no report.
std::unique_ptr<TransferQueue> makeQueue(int count) {
  TransferQueueServices services;
  services.readRecord = [](QString) -> QCoro::Task<FileTransferModel> { co_return FileTransferModel(); };
  services.writeRecord = [](const QString&, const FileTransferModel&) {};
  services.report = [](const std::optional<QString>&, qint64, FileTransferState, const FileTransferItem::Ptr&) {};
  auto queue = std::make_unique<TransferQueue>(services);
  QList<FileTransferItem::Ptr> items;
  items.reserve(count);
  for (int index = 0; index < count; ++index) {
    auto entry = std::make_shared<RFileItem>();
    entry->fileName = u"file-%1.bin"_s.arg(index);
    entry->fullPath = u"/home/demo/"_s + entry->fileName;
    entry->dataLen = 1 << 20;
    items << std::make_shared<FileTransferItem>(u"C:\\Users\\demo\\"_s + entry->fileName, entry, entry->fileName,
                                                entry->fullPath, entry->fileName, FileTransferType::upload);
  }
  queue->addTransferFile(1, items);
  return queue;
}

void sample(FileTransferItem& running, int tick) {
  running.progress = (tick % 100) / 100.0;
  running.speed = 1024.0 * 1024 * (1 + tick % 7);
  running.remainingSeconds = 500 - tick % 500;
}

void BM_TransferListSampleUpdatesRowsInPlace(benchmark::State& state) {
  const std::unique_ptr<TransferQueue> queue = makeQueue(int(state.range(0)));
  FileTransferListWidget list({}, {.queue = queue.get(), .track = [](const QString&, const QString&) {}});
  list.resize(kListSize);
  list.show();
  QCoreApplication::processEvents();
  FileTransferItem& running = *queue->currentTransferItem();
  int tick = 0;
  for (auto _ : state) {
    sample(running, ++tick);
    Q_EMIT queue->changed();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_TransferListSampleUpdatesRowsInPlace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TransferListSampleRebuildsTheWholeList(benchmark::State& state) {
  const std::unique_ptr<TransferQueue> queue = makeQueue(int(state.range(0)));
  FileTransferItem& running = *queue->currentTransferItem();
  int tick = 0;
  for (auto _ : state) {
    sample(running, ++tick);
    FileTransferListWidget list({}, {.queue = queue.get(), .track = [](const QString&, const QString&) {}});
    list.resize(kListSize);
    list.show();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_TransferListSampleRebuildsTheWholeList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"transfer list, 1,000 items: in place vs rebuilt", "BM_TransferListSampleUpdatesRowsInPlace/1000",
        "BM_TransferListSampleRebuildsTheWholeList/1000"},
       {"transfer list, 10,000 items: in place vs rebuilt", "BM_TransferListSampleUpdatesRowsInPlace/10000",
        "BM_TransferListSampleRebuildsTheWholeList/10000"}});
}
