// The hardware list's order: sortWakeupDeviceList of 1,000 and 10,000 devices with mixed Chinese
// and Latin names, against the same order with the sort key built inside every comparison and
// against a plain name sort, in the same run.

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <memory>

#include "bench_pairs.h"
#include "hardware_view_model.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString mixedName(QRandomGenerator& random) {
  static const QString chinese = u"办公室机房书房插座排插门店客厅卧室实验楼东西南北"_s;
  static const QString latin = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
  QString name;
  const int length = 3 + random.bounded(10);
  for (int i = 0; i < length; ++i) {
    switch (random.bounded(4)) {
      case 0: name += chinese.at(random.bounded(chinese.size())); break;
      case 1: name += QChar(u' '); break;
      case 2: name += QChar(u'0' + random.bounded(10)); break;
      default: name += latin.at(random.bounded(latin.size())); break;
    }
  }
  return name;
}

HardwareViewModel::DeviceList devices(int count) {
  QRandomGenerator random(159);
  HardwareViewModel::DeviceList list;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = i + 1;
    item->name = mixedName(random);
    item->isEnable = random.bounded(5) != 0;
    item->type = 5;
    list << item;
  }
  return list;
}

const HardwareViewModel::DeviceList& fixture(int count) {
  static const HardwareViewModel::DeviceList* small = new HardwareViewModel::DeviceList(devices(1'000));
  static const HardwareViewModel::DeviceList* large = new HardwareViewModel::DeviceList(devices(10'000));
  return count <= 1'000 ? *small : *large;
}

void BM_SortWakeupDeviceList(benchmark::State& state) {
  const auto& list = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(HardwareViewModel::sortWakeupDeviceList(list));
}
BENCHMARK(BM_SortWakeupDeviceList)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same order, every key built again inside each comparison.
void BM_KeyInsideComparison(benchmark::State& state) {
  const auto& list = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    HardwareViewModel::DeviceList sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      if (a->isEnable != b->isEnable) return a->isEnable;
      const QString an = a->name.trimmed();
      const QString bn = b->name.trimmed();
      const int ar = HardwareViewModel::groupRankFor(an.left(1));
      const int br = HardwareViewModel::groupRankFor(bn.left(1));
      if (ar != br) return ar < br;
      const int byKey = QString::compare(HardwareViewModel::buildSortKey(an), HardwareViewModel::buildSortKey(bn));
      if (byKey != 0) return byKey < 0;
      return QString::compare(an, bn) < 0;
    });
    benchmark::DoNotOptimize(sorted);
  }
}
BENCHMARK(BM_KeyInsideComparison)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_PlainNameSort(benchmark::State& state) {
  const auto& list = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    HardwareViewModel::DeviceList sorted = list;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    benchmark::DoNotOptimize(sorted);
  }
}
BENCHMARK(BM_PlainNameSort)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"1,000: keys once vs key per comparison", "BM_SortWakeupDeviceList/1000", "BM_KeyInsideComparison/1000"},
       {"10,000: keys once vs key per comparison", "BM_SortWakeupDeviceList/10000", "BM_KeyInsideComparison/10000"},
       {"1,000: ours vs plain name sort", "BM_SortWakeupDeviceList/1000", "BM_PlainNameSort/1000"},
       {"10,000: ours vs plain name sort", "BM_SortWakeupDeviceList/10000", "BM_PlainNameSort/10000"}});
}
