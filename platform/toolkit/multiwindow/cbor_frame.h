#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <optional>

namespace vn::toolkit {

// Frames on the window sockets: a 4-byte big-endian length, then that many bytes of one CBOR value.
class CborFrameReader final {
 public:
  // Frames larger than this close the connection; the reader never buffers more.
  static constexpr qsizetype kMaxFrameBytes = 64 * 1024 * 1024;

  explicit CborFrameReader(qsizetype maxFrameBytes = kMaxFrameBytes) : _max(maxFrameBytes) {}

  void append(const QByteArray& bytes) { _buffer.append(bytes); }
  void setMaxFrameBytes(qsizetype maxFrameBytes) { _max = maxFrameBytes; }
  // The next complete value, or nothing while a frame is incomplete. After a fault (oversized
  // length, bytes that are not exactly one CBOR value) `failed()` is true and nothing more is read.
  std::optional<QCborValue> next();
  bool failed() const { return !_error.isEmpty(); }
  QString error() const { return _error; }

 private:
  QByteArray _buffer;
  qsizetype _max;
  QString _error;
};

QByteArray encodeCborFrame(const QCborValue& value);

// JSON text of a value that keeps the order of map keys and the kinds JSON can show: integers
// without a fraction, doubles always with one, bytes as {"$bytes": base64}, undefined as null.
QString cborToJsonText(const QCborValue& value);

}  // namespace vn::toolkit

namespace vn::toolkit {

// A map from key/value pairs: cborMap(u"k"_s, 1, u"m"_s, text). Coroutine bodies build their maps
// through it, since GCC 12 rejects initializer lists of temporaries inside coroutines.
inline void cborMapInsert(QCborMap&) {}
template <typename Key, typename Value, typename... Rest>
void cborMapInsert(QCborMap& map, Key&& key, Value&& value, Rest&&... rest) {
  map.insert(QString(std::forward<Key>(key)), QCborValue(std::forward<Value>(value)));
  cborMapInsert(map, std::forward<Rest>(rest)...);
}
template <typename... Args>
QCborMap cborMap(Args&&... args) {
  QCborMap map;
  cborMapInsert(map, std::forward<Args>(args)...);
  return map;
}

}  // namespace vn::toolkit
