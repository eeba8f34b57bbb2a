// The order of the hardware list.

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <vector>

#include "hardware_view_model.h"
#include "pinyin_text.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isCjkIdeograph(char32_t code) { return code >= 0x4E00 && code <= 0x9FA5; }
bool isAsciiDigit(char32_t code) { return code >= U'0' && code <= U'9'; }
bool isAsciiLetter(char32_t code) { return (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z'); }

char32_t firstCodePoint(QStringView text) {
  if (text.isEmpty()) return 0;
  const QList<uint> codes = text.left(2).toUcs4();
  return codes.isEmpty() ? 0 : static_cast<char32_t>(codes.first());
}

// The user-perceived characters of `text`, in order.
template <typename Visit>
void forEachGrapheme(const QString& text, Visit visit) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype next = finder.toNextBoundary();
    if (next <= start) next = text.size();
    visit(QStringView(text).mid(start, next - start));
    start = next;
  }
}

QString firstGrapheme(const QString& text) {
  QString first;
  forEachGrapheme(text, [&first](QStringView grapheme) {
    if (first.isEmpty()) first = grapheme.toString();
  });
  return first;
}

struct SortEntry {
  std::shared_ptr<WakeupDeviceItem> item;
  bool enabled = false;
  int rank = 0;
  QString key;
  QString name;
};

}  // namespace

int HardwareViewModel::groupRankFor(const QString& firstCharacter) {
  const char32_t code = firstCodePoint(firstCharacter);
  if (isAsciiDigit(code)) return 1;
  if (isAsciiLetter(code)) return 2;
  if (isCjkIdeograph(code)) return 3;
  return 0;
}

QString HardwareViewModel::buildSortKey(const QString& trimmedName) {
  QString key;
  key.reserve(trimmedName.size());
  forEachGrapheme(trimmedName, [&key](QStringView grapheme) {
    const char32_t code = firstCodePoint(grapheme);
    if (isAsciiDigit(code) && grapheme.size() == 1) {
      key.append(grapheme);
    } else if (isAsciiLetter(code) && grapheme.size() == 1) {
      key.append(grapheme.toString().toLower());
    } else if (isCjkIdeograph(code)) {
      const QString pinyin = PinyinText::pinyinOf(grapheme.toString());
      if (pinyin.isEmpty()) {
        key.append(grapheme);
      } else {
        key.append(pinyin.left(1).toLower());
      }
    } else {
      key.append(u'~');
      key.append(grapheme);
    }
  });
  return key;
}

HardwareViewModel::DeviceList HardwareViewModel::sortWakeupDeviceList(const DeviceList& list) {
  if (list.size() < 2) return list;
  // The keys are built once per record here; building them inside the comparison costs a pinyin
  // look-up per character on every one of the n log n comparisons.
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<size_t>(list.size()));
  for (const auto& item : list) {
    SortEntry entry;
    entry.item = item;
    if (item) {
      entry.enabled = item->isEnable;
      entry.name = item->name.trimmed();
    }
    entry.rank = groupRankFor(firstGrapheme(entry.name));
    entry.key = buildSortKey(entry.name);
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.enabled != b.enabled) return a.enabled;
    if (a.rank != b.rank) return a.rank < b.rank;
    if (const int byKey = QString::compare(a.key, b.key); byKey != 0) return byKey < 0;
    return QString::compare(a.name, b.name) < 0;
  });
  DeviceList sorted;
  sorted.reserve(list.size());
  for (SortEntry& entry : entries) sorted.append(std::move(entry.item));
  return sorted;
}
