// The search history of the signed-in account and the shared tab file. Both are small whole-file
// texts; every write replaces the file through a temporary file beside it, so a write cut short
// (a full disk, a crash) leaves the previous file as it was.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>

#include <qcoro/qcorofuture.h>

#include "pexa_path_define.h"
#include "search_provider.h"
#include "store_file_io.h"
#include "store_io_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ReadResult {
  bool ok = false;
  QByteArray content;
};

ReadResult readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return {true, file.readAll()};
}

QByteArray historyJson(const QList<History>& list) {
  QJsonArray array;
  for (const History& entry : list) array.append(entry.toJson());
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Entries without a text are dropped; anything but a JSON array counts as no history.
QList<History> parseHistory(const QByteArray& content) {
  QList<History> list;
  const QJsonDocument document = QJsonDocument::fromJson(content);
  if (!document.isArray()) return list;
  for (const QJsonValue& value : document.array()) {
    History entry = History::fromJson(value.toObject());
    if (!entry.inputString.isEmpty()) list.append(std::move(entry));
  }
  return list;
}

}  // namespace

std::optional<QString> SearchProvider::getFilePath(const QString& key) const {
  return PPathDefine::getSearchHistoryFile(key);
}

QCoro::Task<> SearchProvider::writeHistoryList(QString path, QList<History> list) {
  const QString error = co_await StoreIoQueue::share().run(
      [path, content = historyJson(list)] { return store_file_io::saveReplacing(path, content); });
  if (!error.isEmpty()) {
    VnLogger::warning(u"[search_provider] [writeHistoryList] not written: "_s + error);
  }
}

QCoro::Task<> SearchProvider::writeSearchToFile() {
  if (_searchText.trimmed().isEmpty()) co_return;
  History entry{_tabIndex, _searchText};
  const std::optional<QString> path = getFilePath(accountName());
  if (!_historyList.isEmpty()) {
    if (_historyList.size() >= kHistoryLimit) _historyList.removeLast();
    _historyList.removeAll(entry);
  }
  _historyList.prepend(entry);
  if (!path) co_return;
  co_await writeHistoryList(*path, _historyList);
}

QCoro::Task<QList<History>> SearchProvider::readFromFile() {
  QPointer<SearchProvider> self(this);
  _historyList.clear();
  const std::optional<QString> path = getFilePath(accountName());
  if (!path) co_return QList<History>{};
  const ReadResult read = co_await StoreIoQueue::share().run([file = *path] { return readWhole(file); });
  if (!self) co_return QList<History>{};
  if (!read.ok || read.content.isEmpty()) co_return QList<History>{};
  _historyList = parseHistory(read.content);
  setPageType(_historyList.isEmpty() ? SearchPageWidgetType::noHistoryPageType
                                     : SearchPageWidgetType::historyPageType);
  co_return _historyList;
}

QCoro::Task<> SearchProvider::deleteSearchListFile(int position) {
  QPointer<SearchProvider> self(this);
  const std::optional<QString> path = getFilePath(accountName());
  if (position >= 0 && position < _historyList.size()) _historyList.removeAt(position);
  if (path) {
    // Replaced in one step rather than deleted and written again, so a failed write keeps the
    // old history instead of none.
    co_await writeHistoryList(*path, _historyList);
  }
  if (!self) co_return;
  co_await readFromFile();
}

QCoro::Task<> SearchProvider::writeTabIndexToFile(QString text) {
  const std::optional<QString> path = getFilePath(QString::fromLatin1(kTabIndexKey));
  if (!path) co_return;
  const QString error = co_await StoreIoQueue::share().run(
      [file = *path, content = text.toUtf8()] { return store_file_io::saveReplacing(file, content); });
  if (!error.isEmpty()) {
    VnLogger::warning(u"[search_provider] [writeTabIndexToFile] not written: "_s + error);
  }
}

QCoro::Task<int> SearchProvider::readTabIndexFromFile() {
  QPointer<SearchProvider> self(this);
  const std::optional<QString> path = getFilePath(QString::fromLatin1(kTabIndexKey));
  if (!path) co_return 0;
  const ReadResult read = co_await StoreIoQueue::share().run([file = *path] { return readWhole(file); });
  if (!read.ok) co_return 0;
  bool ok = false;
  const int index = QString::fromUtf8(read.content).trimmed().toInt(&ok, 10);
  if (!ok) {
    throw SearchTabFormatError("the tab file holds no decimal number");
  }
  if (self) _searchType = searchTypeAtPosition(index);
  co_return index;
}
