#include "key_value_box.h"

#include <QtCore/QCborValue>

#include <qcoro/qcorofuture.h>

#include "box_store_error.h"
#include "sqlite_box_file.h"
#include "store_io_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace kv_box_codec {

// CBOR keeps the kind of every value (true stays a bool, 5 an integer, 2.5 a double).
QByteArray encode(const QVariant& value) { return QCborValue::fromVariant(value).toCbor(); }

std::optional<QVariant> decode(const QByteArray& bytes) {
  QCborParserError error;
  const QCborValue value = QCborValue::fromCbor(bytes, &error);
  if (error.error != QCborError::NoError) {
    return std::nullopt;
  }
  return value.isNull() ? QVariant() : value.toVariant();
}

// Runs one change of the file (callers keep the future in a variable before awaiting it: GCC 12
// destroys lambda temporaries of a co_await expression twice) on the worker thread; the text of
// the failure, or empty.
template <typename Change>
QFuture<QString> queueChange(std::shared_ptr<SqliteBoxFile> file, Change change) {
  return StoreIoQueue::share().run([file = std::move(file), change = std::move(change)]() {
    try {
      change(*file);
      return QString();
    } catch (const BoxStoreError& error) {
      return error.message();
    }
  });
}

void throwIfFailed(const QString& error) {
  if (!error.isEmpty()) {
    throw BoxStoreError(error);
  }
}

}  // namespace kv_box_codec

KeyValueBox::KeyValueBox(QString name, QString path)
    : _name(std::move(name)), _path(std::move(path)), _file(std::make_shared<SqliteBoxFile>()) {}

// The file object is shared with queued jobs; whichever lets go of it last closes it.
KeyValueBox::~KeyValueBox() = default;

QCoro::Task<> KeyValueBox::open() {
  if (_open) {
    co_return;
  }
  if (!_pendingOpen) {
    _pendingOpen = StoreIoQueue::share().run([file = _file, path = _path, name = _name]() {
      Loaded loaded;
      try {
        const QHash<QString, QByteArray> raw = file->open(path);
        for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
          std::optional<QVariant> value = kv_box_codec::decode(it.value());
          if (!value) {
            // Left on disk untouched: only a later write of the same key replaces it.
            VnLogger::warning(u"[key_value_box] [open] skipped an unreadable value in box "_s +
                              name);
            continue;
          }
          loaded.values.insert(it.key(), *value);
        }
      } catch (const BoxStoreError& error) {
        loaded.error = error.message();
      }
      return loaded;
    });
  }
  const QFuture<Loaded> pending = *_pendingOpen;
  Loaded loaded = co_await pending;
  if (_pendingOpen) {
    _pendingOpen.reset();
    if (loaded.error.isEmpty()) {
      _values = std::move(loaded.values);
      _open = true;
    }
  }
  kv_box_codec::throwIfFailed(loaded.error);
}

QCoro::Task<> KeyValueBox::close() {
  if (!_open) {
    co_return;
  }
  _open = false;
  _values.clear();
  const QFuture<QString> closing =
      kv_box_codec::queueChange(_file, [](SqliteBoxFile& file) { file.close(); });
  const QString error = co_await closing;
  kv_box_codec::throwIfFailed(error);
}

QVariant KeyValueBox::get(const QString& key, const QVariant& defaultValue) const {
  const auto it = _values.constFind(key);
  return it == _values.cend() ? defaultValue : it.value();
}

QCoro::Task<> KeyValueBox::put(QString key, QVariant value) {
  if (!_open) {
    throw BoxStoreError(u"box "_s + _name + u" is closed"_s);
  }
  QByteArray encoded = kv_box_codec::encode(value);
  _values.insert(key, std::move(value));
  const QFuture<QString> writing = kv_box_codec::queueChange(
      _file, [key, encoded](SqliteBoxFile& file) { file.put(key, encoded); });
  const QString error = co_await writing;
  kv_box_codec::throwIfFailed(error);
}

QCoro::Task<> KeyValueBox::remove(QString key) {
  if (!_open) {
    throw BoxStoreError(u"box "_s + _name + u" is closed"_s);
  }
  _values.remove(key);
  const QFuture<QString> removing =
      kv_box_codec::queueChange(_file, [key](SqliteBoxFile& file) { file.remove(key); });
  const QString error = co_await removing;
  kv_box_codec::throwIfFailed(error);
}

QCoro::Task<> KeyValueBox::clear() {
  if (!_open) {
    throw BoxStoreError(u"box "_s + _name + u" is closed"_s);
  }
  _values.clear();
  const QFuture<QString> clearing =
      kv_box_codec::queueChange(_file, [](SqliteBoxFile& file) { file.clear(); });
  const QString error = co_await clearing;
  kv_box_codec::throwIfFailed(error);
}
