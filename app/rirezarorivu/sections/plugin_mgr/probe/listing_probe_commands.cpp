#include "listing_probe_commands.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>

#include "file_host_context.h"
#include "file_item_attrs.h"
#include "file_list_sorter.h"
#include "model/file/r_file_item.h"
#include "system_type.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<FileSortKey> sortKeyNamed(const QString& word) {
  if (word == u"name"_s) return FileSortKey::name;
  if (word == u"time"_s) return FileSortKey::time;
  if (word == u"size"_s) return FileSortKey::size;
  if (word == u"kind"_s) return FileSortKey::kind;
  return std::nullopt;
}

RFileItem::Ptr readListing(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = u"cannot read "_s + path;
    return nullptr;
  }
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
  if (!document.isObject()) {
    error = u"not a listing object: "_s + path;
    return nullptr;
  }
  return RFileItem::fromJson(document.object());
}

void runSort(const QStringList& words, const std::function<void(const QString&)>& print) {
  const std::optional<FileSortKey> key = sortKeyNamed(words.value(2));
  const QString direction = words.value(3);
  if (!key || (direction != u"asc"_s && direction != u"desc"_s)) {
    print(u"error: usage: sort <listing.json> name|time|size|kind asc|desc [hidden] [system]"_s);
    return;
  }
  bool hidden = false;
  std::optional<SystemType> system = FileHostContext::localSystemType();
  for (const QString& word : words.mid(4)) {
    if (word == u"hidden"_s) {
      hidden = true;
    } else if (const auto named = systemTypeNamed(word)) {
      system = named;
    } else {
      print(u"error: unknown word: "_s + word);
      return;
    }
  }
  QString error;
  const RFileItem::Ptr folder = readListing(words.value(1), error);
  if (!folder) {
    print(u"error: "_s + error);
    return;
  }
  const auto sorted = FileListSorter::sort(folder.get(), FileSortSpec(*key, direction == u"asc"_s), hidden, system);
  print(u"sort "_s + QString::number(sorted.size()));
  for (const auto& entry : sorted) print(FileItemAttrs::getShowName(*entry, system));
}

void runNames(const QStringList& words, const std::function<void(const QString&)>& print) {
  const std::optional<SystemType> system = systemTypeNamed(words.value(2));
  if (!system) {
    print(u"error: unknown system: "_s + words.value(2));
    return;
  }
  QString error;
  const RFileItem::Ptr folder = readListing(words.value(1), error);
  if (!folder) {
    print(u"error: "_s + error);
    return;
  }
  print(u"names "_s + QString::number(folder->items.size()));
  for (const auto& entry : folder->items) {
    print(entry->fileName + u"\t"_s + FileItemAttrs::getShowName(*entry, system));
  }
}

}  // namespace

bool runListingProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print) {
  const QString command = words.value(0);
  if (command == u"sort"_s) {
    runSort(words, print);
    return true;
  }
  if (command == u"names"_s) {
    runNames(words, print);
    return true;
  }
  return false;
}
