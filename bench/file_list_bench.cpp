// The file panes' list work, in the same run: FileListSorter::sort by name of 10,000 entries (half
// of them Chinese) against std::stable_sort of the same entries by keys computed beforehand; and
// resolving 10,000 listed entries carrying 3 distinct icons through FileIconCache against decoding
// every entry's icon.

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "bench_pairs.h"
#include "file_icon_cache.h"
#include "file_item_attrs.h"
#include "file_list_sorter.h"
#include "model/file/file_icon_model.h"
#include "model/file/r_file_item.h"
#include "pinyin_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kEntries = 10'000;

QString entryName(QRandomGenerator& random, bool chinese) {
  static const QString han = u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹报告照片文档"_s;
  static const QString latin = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"_s;
  const QString& letters = chinese ? han : latin;
  QString name;
  const int length = 3 + random.bounded(10);
  for (int i = 0; i < length; ++i) name += letters.at(random.bounded(letters.size()));
  return name + (random.bounded(4) == 0 ? QString() : u".txt"_s);
}

struct SortFixture {
  std::shared_ptr<RFileItem> folder = std::make_shared<RFileItem>();
  SortFixture() {
    QRandomGenerator random(7);
    folder->isDir = true;
    for (int i = 0; i < kEntries; ++i) {
      auto entry = std::make_shared<RFileItem>();
      entry->fileName = entryName(random, i % 2 == 0);
      entry->isDir = random.bounded(10) == 0;
      folder->items << entry;
    }
  }
};

SortFixture& sortFixture() {
  static SortFixture fixture;
  return fixture;
}

void BM_FileListSorterByName(benchmark::State& state) {
  const SortFixture& f = sortFixture();
  for (auto _ : state) {
    auto sorted = FileListSorter::sort(f.folder.get(), FileSortSpec(), true, SystemType::linux);
    benchmark::DoNotOptimize(sorted);
  }
}
BENCHMARK(BM_FileListSorterByName)->Unit(benchmark::kMillisecond);

void BM_StableSortPrecomputedKeys(benchmark::State& state) {
  const SortFixture& f = sortFixture();
  struct Key {
    int group;
    bool chinese;
    QString text;
  };
  std::vector<Key> keys;
  for (const auto& entry : f.folder->items) {
    const QString name = FileItemAttrs::getShowName(*entry, SystemType::linux);
    const bool chinese = PinyinText::containsChinese(name);
    keys.push_back({entry->isDir ? 1 : 2, chinese, chinese ? PinyinText::toPinyin(name) : name});
  }
  for (auto _ : state) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
      const Key& x = keys[a];
      const Key& y = keys[b];
      if (x.group != y.group) return x.group < y.group;
      return x.text < y.text;
    });
    QList<std::shared_ptr<RFileItem>> sorted;
    sorted.reserve(kEntries);
    for (const int index : order) sorted << f.folder->items[index];
    benchmark::DoNotOptimize(sorted);
  }
}
BENCHMARK(BM_StableSortPrecomputedKeys)->Unit(benchmark::kMillisecond);

// A listing as the core delivers it again: fresh entries, each with one of three icons.
std::vector<std::shared_ptr<RFileItem>> listedWithIcons() {
  static const QStringList icons = [] {
    QStringList texts;
    for (int i = 0; i < 3; ++i) texts << QString::fromLatin1(QByteArray(4096, char('a' + i)).toBase64());
    return texts;
  }();
  std::vector<std::shared_ptr<RFileItem>> items;
  items.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    auto item = std::make_shared<RFileItem>();
    item->fileIcon = icons[i % 3];
    items.push_back(std::move(item));
  }
  return items;
}

void BM_FileIconCacheResolve(benchmark::State& state) {
  for (auto _ : state) {
    FileIconCache cache;
    const auto items = listedWithIcons();
    for (const auto& item : items) benchmark::DoNotOptimize(cache.resolve(item.get(), FileIconScope::list, FileIconSide::remote));
  }
}
BENCHMARK(BM_FileIconCacheResolve)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryIcon(benchmark::State& state) {
  for (auto _ : state) {
    const auto items = listedWithIcons();
    for (const auto& item : items) benchmark::DoNotOptimize(item->fileIconModel().iconBytes());
  }
}
BENCHMARK(BM_DecodeEveryIcon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"FileListSorter::sort vs std::stable_sort on keys", "BM_FileListSorterByName", "BM_StableSortPrecomputedKeys"},
       {"FileIconCache vs decoding every icon", "BM_FileIconCacheResolve", "BM_DecodeEveryIcon"}});
}
