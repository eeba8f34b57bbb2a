#include "file_list_sorter.h"

#include <QtCore/QString>

#include <algorithm>
#include <vector>

#include "file_item_attrs.h"
#include "pinyin_text.h"
#include "model/file/r_file_item.h"

namespace {

using Entry = std::shared_ptr<RFileItem>;
using Entries = QList<Entry>;

// Disks, folders, files: the order of the groups by name, and of the buckets when ascending.
int groupOf(const RFileItem& item) {
  if (FileItemAttrs::isDisk(item)) return 0;
  if (FileItemAttrs::isNormalFolder(item)) return 1;
  return 2;
}

int compareText(const QString& a, const QString& b) {
  const int order = QString::compare(a, b, Qt::CaseSensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Converting names is the costly part, so each entry's name key is made once per sort.
struct NameKey {
  int group = 2;
  QString name;
  bool chinese = false;
  QString pinyin;
};

Entries sortByName(const Entries& shown, bool ascending, std::optional<SystemType> systemType) {
  std::vector<NameKey> keys;
  keys.reserve(static_cast<size_t>(shown.size()));
  for (const Entry& entry : shown) {
    NameKey key{groupOf(*entry), FileItemAttrs::getShowName(*entry, systemType), false, {}};
    key.chinese = PinyinText::containsChinese(key.name);
    if (key.chinese) key.pinyin = PinyinText::toPinyin(key.name);
    keys.push_back(std::move(key));
  }
  std::vector<qsizetype> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<qsizetype>(i);
  std::stable_sort(order.begin(), order.end(), [&keys, ascending](qsizetype ia, qsizetype ib) {
    const NameKey& a = keys[static_cast<size_t>(ia)];
    const NameKey& b = keys[static_cast<size_t>(ib)];
    if (a.group != b.group) return a.group < b.group;
    const int byName = (a.chinese && b.chinese) ? compareText(a.pinyin, b.pinyin) : compareText(a.name, b.name);
    return ascending ? byName < 0 : byName > 0;
  });
  Entries sorted;
  sorted.reserve(shown.size());
  for (const qsizetype index : order) sorted << shown[index];
  return sorted;
}

struct Buckets {
  Entries disks;
  Entries folders;
  Entries files;
};

Buckets bucketsOf(const Entries& shown) {
  Buckets buckets;
  for (const Entry& entry : shown) {
    switch (groupOf(*entry)) {
      case 0: buckets.disks << entry; break;
      case 1: buckets.folders << entry; break;
      default: buckets.files << entry; break;
    }
  }
  return buckets;
}

Entries joined(const Buckets& buckets, bool ascending) {
  Entries all;
  all.reserve(buckets.disks.size() + buckets.folders.size() + buckets.files.size());
  if (ascending) {
    all << buckets.disks << buckets.folders << buckets.files;
  } else {
    all << buckets.files << buckets.folders << buckets.disks;
  }
  return all;
}

template <typename Compare>
void sortBucket(Entries& bucket, bool ascending, Compare compare) {
  std::stable_sort(bucket.begin(), bucket.end(), [&compare, ascending](const Entry& a, const Entry& b) {
    const int order = compare(*a, *b);
    return ascending ? order < 0 : order > 0;
  });
}

int compareTime(const RFileItem& a, const RFileItem& b) {
  return a.lastWriteTime < b.lastWriteTime ? -1 : (a.lastWriteTime > b.lastWriteTime ? 1 : 0);
}

int compareSize(const RFileItem& a, const RFileItem& b) {
  return a.dataLen < b.dataLen ? -1 : (a.dataLen > b.dataLen ? 1 : 0);
}

int compareKind(const RFileItem& a, const RFileItem& b) {
  const QString kindA = FileItemAttrs::fileExtNotEmpty(a).toLower();
  const QString kindB = FileItemAttrs::fileExtNotEmpty(b).toLower();
  return kindA == kindB ? compareText(a.fileName, b.fileName) : compareText(kindA, kindB);
}

}  // namespace

QList<std::shared_ptr<RFileItem>> FileListSorter::sort(const RFileItem* folder, const FileSortSpec& spec,
                                                       bool isShowHideHiddenFile,
                                                       std::optional<SystemType> systemType) {
  if (!folder) return {};
  Entries shown = FileItemAttrs::getShowItems(*folder, isShowHideHiddenFile, systemType);
  shown.removeAll(nullptr);
  const bool ascending = spec.ascending();
  if (spec.key() == FileSortKey::name) return sortByName(shown, ascending, systemType);
  Buckets buckets = bucketsOf(shown);
  switch (spec.key()) {
    case FileSortKey::time:
      sortBucket(buckets.disks, ascending, compareTime);
      sortBucket(buckets.folders, ascending, compareTime);
      sortBucket(buckets.files, ascending, compareTime);
      break;
    case FileSortKey::size:
      sortBucket(buckets.files, ascending, compareSize);
      break;
    case FileSortKey::kind:
      sortBucket(buckets.disks, ascending, compareKind);
      sortBucket(buckets.folders, ascending, compareKind);
      sortBucket(buckets.files, ascending, compareKind);
      break;
    case FileSortKey::name:
      break;
  }
  return joined(buckets, ascending);
}
