// Opening a folder of 100,000 entries on a host through the browse operations, the stand-in
// core listing it and the file feature's worker building the entry tree on a one-off thread, then
// sorted by name as the pane shows it; against std::filesystem::directory_iterator with a stat of
// each entry over the same folder.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_pairs.h"
#include "browse_controller.h"
#include "browse_ops.h"
#include "file_list_sorter.h"
#include "isolate.h"
#include "model/file/vn_plugin_file_connector.h"
#include "qt_bench_loop.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kEntries = 100000;
constexpr qint64 kBenchPlugin = 4242;

// The host folder of plug-in kBenchPlugin, with one folder "D:\big" of kEntries small files.
struct BigFolder {
  QTemporaryDir hosts;
  QString real;
  BigFolder() {
    qputenv("VN_CORE_STANDIN_FILES", hosts.path().toLocal8Bit());
    real = hosts.filePath(u"plugin-"_s + QString::number(kBenchPlugin) + u"/D/big"_s);
    QDir().mkpath(real);
    for (int i = 0; i < kEntries; ++i) {
      QFile file(real + u"/file-"_s + QString::number(i) + (i % 3 == 0 ? u".txt"_s : u".bin"_s));
      if (file.open(QIODevice::WriteOnly)) file.write("x", 1);
    }
  }
};

BigFolder& bigFolder() {
  static BigFolder folder;
  return folder;
}

// The file feature's own listing road without a connected session: the worker-side function on a
// one-off thread.
class WorkerListingService final : public RemoteFileService {
 public:
  WorkerListingService() : RemoteFileService({}) {}
  QCoro::Task<RFileItem::Ptr> enumRemoteFile(QString path, bool includeSubFiles) override {
    const QVariantMap params{{u"pid"_s, kBenchPlugin}, {u"path"_s, path}, {u"includeSubFiles"_s, includeSubFiles}};
    QCoro::Task<QVariant> listing =
        vn::toolkit::Isolate::run([params] { return VNPluginFileConnector::_enumRemoteFileOnIsolate(params); });
    const QVariant answer = co_await std::move(listing);
    co_return answer.value<RFileItem::Ptr>();
  }
};

void BM_BrowseOpenOf100000(benchmark::State& state) {
  bigFolder();
  auto service = std::make_shared<WorkerListingService>();
  RemoteFilePathStore pathStore([] { return u"bench"_s; },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; }));
  BrowseController controller;
  BrowseOpsServices none;
  BrowseOps ops(service, pathStore, controller.local(), controller.remote(),
                FileHostContext([] { return u"bench"_s; }, [] { return nullptr; }), [] { return nullptr; }, {}, none);
  qsizetype shown = 0;
  for (auto _ : state) {
    const RFileItem::Ptr folder = runTask(ops.enumRemoteFile(u"D:\\big"_s));
    if (!folder) {
      state.SkipWithError("no listing from the stand-in core");
      return;
    }
    shown = FileListSorter::sort(folder.get(), FileSortSpec()).size();
    benchmark::DoNotOptimize(shown);
  }
  if (shown != kEntries) state.SkipWithError("the listing lost entries");
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BrowseOpenOf100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectoryIteratorWithStatReference(benchmark::State& state) {
  const std::filesystem::path folder = bigFolder().real.toStdString();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
      const std::filesystem::file_status status = entry.status();
      if (std::filesystem::is_regular_file(status)) bytes += entry.file_size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_DirectoryIteratorWithStatReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"browse open vs directory_iterator", "BM_BrowseOpenOf100000/real_time",
                                    "BM_DirectoryIteratorWithStatReference/real_time"}},
                                  3);
}
