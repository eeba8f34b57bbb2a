#include "p_file_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <qcoro/qcorofuture.h>

#include "store_file_io.h"
#include "store_io_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace file_store_io {

// A missing file, unreadable text or JSON that is not an object reads as an empty store.
QJsonObject load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return {};
  }
  return document.object();
}

QString textForm(const QJsonValue& value) {
  if (value.isString()) {
    return value.toString();
  }
  if (value.isBool()) {
    return value.toBool() ? u"true"_s : u"false"_s;
  }
  if (value.isDouble()) {
    return value.toVariant().toString();
  }
  if (value.isArray()) {
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  }
  return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

}  // namespace file_store_io

void PFileStore::applyTo(QJsonObject& object, const QString& key, const std::optional<QString>& value) {
  if (value) {
    object.insert(key, *value);
  } else {
    object.remove(key);
  }
}

PFileStore::PFileStore(const QString& dir, const QString& name)
    : _filePath(QDir(dir).filePath(name)) {}

QCoro::Task<> PFileStore::ensureLoaded() {
  if (_cache) {
    co_return;
  }
  if (!_pendingLoad) {
    _pendingLoad = StoreIoQueue::share().run([path = _filePath]() { return file_store_io::load(path); });
  }
  const QFuture<QJsonObject> pending = *_pendingLoad;
  QJsonObject loaded = co_await pending;
  if (!_cache) {
    // Whichever caller resumes first lays every write made meanwhile over the file, in call order.
    for (const auto& [key, value] : _writesBeforeLoad) applyTo(loaded, key, value);
    _writesBeforeLoad.clear();
    _cache = std::move(loaded);
    _pendingLoad.reset();
  }
}

QCoro::Task<std::optional<QString>> PFileStore::get(QString key) {
  co_await ensureLoaded();
  const QJsonValue value = _cache->value(key);
  if (value.isUndefined() || value.isNull()) {
    co_return std::nullopt;
  }
  co_return file_store_io::textForm(value);
}

QCoro::Task<bool> PFileStore::set(QString key, std::optional<QString> value) {
  // A call that finds the first read done goes on at once while earlier ones still wait to resume,
  // so the value takes its place now, in call order, not after the wait.
  if (_cache) {
    applyTo(*_cache, key, value);
  } else {
    _writesBeforeLoad.emplace_back(key, value);
  }
  co_await ensureLoaded();
  const QByteArray content = QJsonDocument(*_cache).toJson(QJsonDocument::Compact);
  const QFuture<QString> saving = StoreIoQueue::share().run(
      [path = _filePath, content]() { return store_file_io::saveReplacing(path, content); });
  const QString error = co_await saving;
  if (!error.isEmpty()) {
    VnLogger::error(u"[p_file_store] [set] could not write "_s + QFileInfo(_filePath).fileName() +
                    u", the previous file is kept: "_s + error);
    co_return false;
  }
  co_return true;
}

QCoro::Task<> PFileStore::close() { co_return; }
