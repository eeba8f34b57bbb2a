// The home view model's message table: 10 000 posts of the remote-file status message through
// the service-link dispatcher to the home table and on to a recording handler, against the same
// dispatcher handing them to a listener that does nothing.

#include <QtCore/QCoreApplication>

#include <deque>

#include "bench_pairs.h"
#include "home_services.h"
#include "home_view_model.h"
#include "rpcclient_events.h"
#include "vn_core_link_types.h"

namespace {

constexpr int kPosts = 10000;
constexpr int kRemotefileStatus = 1117;

class CountingServices final : public HomeServices {
 public:
  qint64 handled = 0;
  bool rpcConnected() override { return false; }
  void runHandler(const QString&, const QVariantList& items, bool) override { handled += items.size(); }
};

class NoopListener final : public IVNRPCMsgListener {
 public:
  qint64 seen = 0;
  void callbackVNRPCMsgNotify(int, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    seen += message.size();
  }
};

// Posts as the library's port delivers them: item 0 the header's address, then the values.
struct Posts {
  std::deque<VN_MsgHeader_> headers;
  std::vector<QVariant> posts;
  Posts() {
    for (int i = 0; i < kPosts; ++i) {
      VN_MsgHeader_& header = headers.emplace_back();
      header.scope = 10;
      header.type = 0;
      header.args[0].asInt64 = static_cast<int64_t>(static_cast<uint32_t>(kRemotefileStatus));
      posts.emplace_back(QVariantList{QVariant::fromValue(static_cast<qint64>(reinterpret_cast<intptr_t>(&header))),
                                      qint64(i), QStringLiteral("C:/folder/file.txt"), qint64(i % 100)});
    }
  }
};

Posts& posts() {
  static Posts all;
  return all;
}

void BM_HomeTable(benchmark::State& state) {
  auto services = std::make_shared<CountingServices>();
  HomeServices::install(services);
  auto home = std::make_unique<HomeViewModel>();
  for (auto _ : state) {
    for (const QVariant& post : posts().posts) gVnRpcClientEvents().dispatchEvents(post);
  }
  benchmark::DoNotOptimize(services->handled);
  home->dispose();
  home.reset();
  HomeServices::install(nullptr);
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_HomeTable)->Unit(benchmark::kMillisecond);

void BM_DispatcherToNoopListener(benchmark::State& state) {
  VNRpcClientEvents events;
  auto listener = std::make_shared<NoopListener>();
  events.addListener(listener);
  for (auto _ : state) {
    for (const QVariant& post : posts().posts) events.dispatchEvents(post);
  }
  benchmark::DoNotOptimize(listener->seen);
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_DispatcherToNoopListener)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"home table vs dispatcher alone", "BM_HomeTable", "BM_DispatcherToNoopListener"}});
}
