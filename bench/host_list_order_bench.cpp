// The display order of the device page: sortHostList of 10,000 hosts with mixed Chinese, Latin and
// digit names against std::sort over keys computed beforehand; and moving one changed host to its
// place with _repositionHost against sorting all 10,000 again, in the same run.

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

#include "bench_pairs.h"
#include "host_order.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kHosts = 10'000;

QString mixedName(QRandomGenerator& random) {
  static const QString chinese = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹"_s;
  static const QString latin = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
  QString name;
  const int length = 3 + random.bounded(8);
  for (int i = 0; i < length; ++i) {
    switch (random.bounded(3)) {
      case 0: name += chinese.at(random.bounded(chinese.size())); break;
      case 1: name += latin.at(random.bounded(latin.size())); break;
      default: name += QChar(u'0' + random.bounded(10)); break;
    }
  }
  return name;
}

std::shared_ptr<VNHost> makeHost(int index, const QString& name, bool online) {
  return VNHost::fromRemotesJson(QCborMap{
      {u"remote_id"_s, QString::number(2'000'000'001LL + index)},
      {u"info"_s, QCborMap{{u"name"_s, name}}},
      {u"state"_s, QCborMap{{u"state"_s, online}}}});
}

struct Fixture {
  QList<std::shared_ptr<VNHost>> hosts;
  QList<std::shared_ptr<VNHost>> sorted;
  // The reference's keys, computed once: this PC, offline, bucket, key.
  std::vector<std::tuple<bool, bool, int, QString>> keys;
  std::shared_ptr<VNHost> renamedA;
  std::shared_ptr<VNHost> renamedB;

  Fixture() {
    QRandomGenerator random(61);
    for (int i = 0; i < kHosts; ++i) hosts.append(makeHost(i, mixedName(random), random.bounded(2) == 0));
    sorted = HostOrder::sortHostList(hosts);
    for (const auto& host : hosts) {
      const QString text = HostOrder::_sortText(*host);
      keys.emplace_back(!host->isSelfClient(), !host->isOnline(), HostOrder::_nameBucket(text),
                        HostOrder::_getHostSortKey(text));
    }
    // One host of the middle, renamed back and forth between two places far apart.
    const auto middle = sorted.at(kHosts / 2);
    renamedA = makeHost(static_cast<int>(middle->remoteId().toLongLong() - 2'000'000'001LL),
                        u"0000 first"_s, middle->isOnline());
    renamedB = makeHost(static_cast<int>(middle->remoteId().toLongLong() - 2'000'000'001LL),
                        u"张张张张 last"_s, middle->isOnline());
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_SortHostList(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(HostOrder::sortHostList(f.hosts));
}
BENCHMARK(BM_SortHostList)->Unit(benchmark::kMillisecond);

void BM_StdSortPrecomputedKeys(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    std::vector<int> order(kHosts);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&f](int a, int b) {
      const auto& [aSelf, aOff, aBucket, aKey] = f.keys[a];
      const auto& [bSelf, bOff, bBucket, bKey] = f.keys[b];
      if (aSelf != bSelf) return aSelf < bSelf;
      if (aOff != bOff) return aOff < bOff;
      if (aBucket != bBucket) return aBucket < bBucket;
      return aKey < bKey;
    });
    QList<std::shared_ptr<VNHost>> result;
    result.reserve(kHosts);
    for (const int index : order) result.append(f.hosts.at(index));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_StdSortPrecomputedKeys)->Unit(benchmark::kMillisecond);

void BM_RepositionOneHost(benchmark::State& state) {
  Fixture& f = fixture();
  QList<std::shared_ptr<VNHost>> list = f.sorted;
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HostOrder::repositionHostInSortedList(list, flip ? f.renamedA : f.renamedB));
    flip = !flip;
  }
}
BENCHMARK(BM_RepositionOneHost)->Unit(benchmark::kMicrosecond);

void BM_FullResortAfterOneChange(benchmark::State& state) {
  Fixture& f = fixture();
  QList<std::shared_ptr<VNHost>> list = f.sorted;
  bool flip = false;
  for (auto _ : state) {
    const QString id = f.renamedA->remoteId();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&id](const auto& host) { return host->remoteId() == id; });
    *it = flip ? f.renamedA : f.renamedB;
    list = HostOrder::sortHostList(list);
    flip = !flip;
  }
}
BENCHMARK(BM_FullResortAfterOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"sortHostList vs std::sort on keys", "BM_SortHostList", "BM_StdSortPrecomputedKeys"},
       {"_repositionHost vs full re-sort", "BM_RepositionOneHost", "BM_FullResortAfterOneChange"}});
}
