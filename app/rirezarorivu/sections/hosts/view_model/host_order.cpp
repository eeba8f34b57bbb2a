#include "host_order.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <memory>
#include <vector>

#include "pinyin_text.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace HostOrder {
namespace {

// The six patterns, compiled once. [0-9] rather than \d: only ASCII digits form the digit
// bucket. The prefix forms test the first character of a name, the whole forms one character.
enum Pattern { digitPrefix, letterPrefix, chinesePrefix, digitChar, letterChar, chineseChar };

bool matches(Pattern pattern, const QString& text) {
  static const QRegularExpression patterns[] = {
      QRegularExpression(u"^[0-9]"_s),           QRegularExpression(u"^[a-zA-Z]"_s),
      QRegularExpression(u"^[\\x{4e00}-\\x{9fa5}]"_s), QRegularExpression(u"^[0-9]$"_s),
      QRegularExpression(u"^[a-zA-Z]$"_s),        QRegularExpression(u"^[\\x{4e00}-\\x{9fa5}]$"_s)};
  return patterns[pattern].match(text).hasMatch();
}

template <typename Visit>
void forEachCluster(const QString& text, Visit&& visit) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (true) {
    const qsizetype end = finder.toNextBoundary();
    if (end < 0) break;
    if (end > start && !visit(text.mid(start, end - start))) break;
    start = end;
  }
}

QString computeSortKey(const QString& text) {
  QString key;
  key.reserve(text.size() * 2);
  forEachCluster(text, [&key](const QString& c) {
    if (matches(digitChar, c)) {
      key += c;
    } else if (matches(letterChar, c)) {
      key += c.toLower();
    } else if (matches(chineseChar, c)) {
      key += pinyinOf(c);
    } else {
      key += u'~' + c;
    }
    return true;
  });
  return key;
}

int computeBucket(const QString& text) {
  QString first;
  forEachCluster(text, [&first](const QString& c) {
    first = c;
    return false;
  });
  if (matches(digitPrefix, first)) return 0;
  if (matches(letterPrefix, first)) return 1;
  if (matches(chinesePrefix, first)) return 2;
  return 3;
}

struct SortEntry {
  int bucket = 3;
  QString key;
};

// Bucket and key depend on the text alone, so one cache serves every host, and a renamed host
// simply finds its new name's entry; bounded so a long run cannot grow it without end.
constexpr qsizetype kSortCacheLimit = 100000;

// A copy: a later insertion may move the stored entries.
SortEntry sortEntry(const QString& text) {
  static QHash<QString, SortEntry> cache;
  auto it = cache.constFind(text);
  if (it != cache.constEnd()) return it.value();
  if (cache.size() >= kSortCacheLimit) cache.clear();
  return cache.insert(text, SortEntry{computeBucket(text), computeSortKey(text)}).value();
}

int sign(qint64 value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

QString pinyinOf(const QString& character) { return PinyinText::pinyinOf(character); }

QString _sortText(const VNHost& host) {
  const QString name = host.name();
  return name.isEmpty() ? host.fastcode() : name;
}

int _nameBucket(const QString& text) { return sortEntry(text).bucket; }

QString _getHostSortKey(const QString& text) { return sortEntry(text).key; }

int compareDisplayOrder(const std::shared_ptr<VNHost>& a, const std::shared_ptr<VNHost>& b) {
  const bool aSelf = a->isSelfClient();
  const bool bSelf = b->isSelfClient();
  if (aSelf != bSelf) return aSelf ? -1 : 1;
  if (!aSelf && a->isOnline() != b->isOnline()) return a->isOnline() ? -1 : 1;
  const SortEntry aEntry = sortEntry(_sortText(*a));
  const SortEntry bEntry = sortEntry(_sortText(*b));
  if (aEntry.bucket != bEntry.bucket) return aEntry.bucket - bEntry.bucket;
  return aEntry.key.compare(bEntry.key);
}

int compareRecentOrder(const std::shared_ptr<VNHost>& a, const std::shared_ptr<VNHost>& b) {
  const auto micros = [](const VNHost& host) -> qint64 {
    return host.lastActiveTime ? host.lastActiveTime->toMSecsSinceEpoch() * 1000 : 0;
  };
  const qint64 ta = micros(*a);
  const qint64 tb = micros(*b);
  if (ta != tb) return sign(tb - ta);
  return a->name().compare(b->name());
}

QList<std::shared_ptr<VNHost>> sortHostList(const QList<std::shared_ptr<VNHost>>& list) {
  if (list.size() < 2) return list;
  // Each host's place in the order read once, then sorted: the same order as compareDisplayOrder
  // gives (this PC's online state never counts), without reading the records at every step.
  struct Decorated {
    bool notSelf;
    bool offline;
    int bucket;
    QString key;
    qsizetype index;
  };
  std::vector<Decorated> decorated;
  decorated.reserve(static_cast<size_t>(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    const VNHost& host = *list.at(i);
    const bool self = host.isSelfClient();
    const SortEntry entry = sortEntry(_sortText(host));
    decorated.push_back({!self, !self && !host.isOnline(), entry.bucket, entry.key, i});
  }
  std::stable_sort(decorated.begin(), decorated.end(), [](const Decorated& a, const Decorated& b) {
    if (a.notSelf != b.notSelf) return b.notSelf;
    if (a.offline != b.offline) return b.offline;
    if (a.bucket != b.bucket) return a.bucket < b.bucket;
    return a.key.compare(b.key) < 0;
  });
  QList<std::shared_ptr<VNHost>> sorted;
  sorted.reserve(list.size());
  for (const Decorated& entry : decorated) sorted.append(list.at(entry.index));
  return sorted;
}

QList<std::shared_ptr<VNHost>>& sortRecentHostList(QList<std::shared_ptr<VNHost>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return compareRecentOrder(a, b) < 0;
  });
  return list;
}

qsizetype _binarySearchForInsert(const QList<std::shared_ptr<VNHost>>& list,
                                 const std::shared_ptr<VNHost>& host, const Compare& compare) {
  qsizetype lo = 0;
  qsizetype hi = list.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi) / 2;
    if (compare(list.at(mid), host) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool _repositionHost(QList<std::shared_ptr<VNHost>>& list, const std::shared_ptr<VNHost>& host,
                     const Compare& compare) {
  const QString id = host->remoteId();
  const auto found = std::find_if(list.cbegin(), list.cend(),
                                  [&id](const auto& entry) { return entry->remoteId() == id; });
  if (found == list.cend()) return false;
  list.removeAt(found - list.cbegin());
  list.insert(_binarySearchForInsert(list, host, compare), host);
  return true;
}

bool repositionHostInSortedList(QList<std::shared_ptr<VNHost>>& list,
                                const std::shared_ptr<VNHost>& host) {
  return _repositionHost(list, host, compareDisplayOrder);
}

bool repositionHostInRecentList(QList<std::shared_ptr<VNHost>>& list,
                                const std::shared_ptr<VNHost>& host) {
  return _repositionHost(list, host, compareRecentOrder);
}

}  // namespace HostOrder
