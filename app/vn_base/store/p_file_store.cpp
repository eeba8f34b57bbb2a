#include "p_file_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>

#include <qcoro/qcorofuture.h>

#include "private_file_modes.h"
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

// The empty text on success, else why the file was left as it was.
QString save(const QString& path, const QByteArray& content) {
  if (!private_file_modes::makeFolder(QFileInfo(path).absolutePath())) {
    return u"cannot create the folder of "_s + path;
  }
  // QSaveFile gives a new file the umask's mode while it writes, and an existing one its mode:
  // an empty owner-only file first keeps the values unreadable to others from the first byte.
  const QString protection = private_file_modes::ensureFile(path);
  if (!protection.isEmpty()) {
    return protection;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return file.errorString();
  }
  if (file.write(content) != content.size()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) {
    return file.errorString();
  }
  return {};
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
  co_await ensureLoaded();
  if (value) {
    _cache->insert(key, *value);
  } else {
    _cache->remove(key);
  }
  const QByteArray content = QJsonDocument(*_cache).toJson(QJsonDocument::Compact);
  const QFuture<QString> saving = StoreIoQueue::share().run(
      [path = _filePath, content]() { return file_store_io::save(path, content); });
  const QString error = co_await saving;
  if (!error.isEmpty()) {
    VnLogger::error(u"[p_file_store] [set] could not write "_s + QFileInfo(_filePath).fileName() +
                    u", the previous file is kept: "_s + error);
    co_return false;
  }
  co_return true;
}

QCoro::Task<> PFileStore::close() { co_return; }
