// A box of the box store against the JSON fallback file, on the same work: 1,000 set/get pairs
// per iteration, each awaited as the app awaits it.
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <qcoro/qcorotask.h>

#include <optional>

#include "box_store.h"
#include "p_file_store.h"
#include "p_store.h"
#include "store_folder_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPairs = 1000;

// Exactly one store does the work: a non-null fileStore is used and boxStore is ignored, so
// boxStore must be valid whenever fileStore is null.
QCoro::Task<bool> setGetPairs(IPexaStore* fileStore, PStore* boxStore) {
  bool allFound = true;
  for (int i = 0; i < kPairs; ++i) {
    // Keys repeat every 100 pairs: i = 7, 107, ... 907 all write "key7", so one run sets each key
    // ten times with a different value.
    const QString key = u"key"_s + QString::number(i % 100);
    const QString value = u"value-"_s + QString::number(i);
    if (fileStore != nullptr) {
      co_await fileStore->set(key, value);
      allFound = allFound && (co_await fileStore->get(key)).has_value();
    } else {
      co_await boxStore->set(key, value);
      allFound = allFound && (co_await boxStore->get(key)).has_value();
    }
  }
  co_return allFound;
}

void BM_PStoreBox_SetGetPairs(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path();
  StoreFolderProvider::set([path] { return path; });
  PStore store(u"bench"_s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vn::bench::runSync(setGetPairs(nullptr, &store)));
  }
  // A set and its get count together as one item.
  state.SetItemsProcessed(state.iterations() * kPairs);
  // The store comes in as a parameter because a coroutine keeps its parameters in its frame, but
  // not a lambda's captures. Closing happens after the timed loop and before dir's destructor
  // removes the folder.
  vn::bench::runSync([](PStore* s) -> QCoro::Task<bool> {
    co_await s->close();
    co_await BoxStore::share().closeAll();
    co_return true;
  }(&store));
  StoreFolderProvider::set({});
}
BENCHMARK(BM_PStoreBox_SetGetPairs)->Unit(benchmark::kMillisecond);

void BM_PFileStore_SetGetPairs(benchmark::State& state) {
  QTemporaryDir dir;
  // Declared after dir, so it is destroyed while the folder still exists.
  PFileStore store(dir.path(), u"benchFile"_s);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vn::bench::runSync(setGetPairs(&store, nullptr)));
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PFileStore_SetGetPairs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so anything left besides the program name
  // ends the run with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
