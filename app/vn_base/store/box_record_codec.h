#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

class BoxTypeRegistry;

// The store's tagged value encoding of typed records: a type byte, then the value. Null (0),
// integer (1) and real (2) as an 8-byte little-endian double, bool (3) as one byte, text (4) as a
// 4-byte little-endian byte count and UTF-8, list (10) and map (11) as a 4-byte count and tagged
// elements (a map's keys and values alternate), date-time (18) as milliseconds since the epoch in
// a double and one byte that is 1 for UTC; a registered record type as its type id + 32 and the
// adapter's bytes. Every failure throws BoxStoreError.
class BoxBinaryWriter final {
 public:
  explicit BoxBinaryWriter(const BoxTypeRegistry& registry) : _registry(registry) {}

  void writeByte(quint8 value) { _bytes.append(char(value)); }
  void writeUint32(quint32 value);
  void writeDouble(double value);
  // A value with its type byte; a value of a kind without an encoding fails with the store's
  // unknown-type error.
  void write(const QVariant& value);

  const QByteArray& bytes() const { return _bytes; }

 private:
  const BoxTypeRegistry& _registry;
  QByteArray _bytes;
};

class BoxBinaryReader final {
 public:
  BoxBinaryReader(const BoxTypeRegistry& registry, QByteArray bytes)
      : _registry(registry), _bytes(std::move(bytes)) {}

  quint8 readByte();
  quint32 readUint32();
  double readDouble();
  // One tagged value; an integer comes back as qint64, a record as its adapter's value.
  QVariant read();

  qsizetype remaining() const { return _bytes.size() - _position; }

 private:
  void need(qsizetype count) const;

  const BoxTypeRegistry& _registry;
  QByteArray _bytes;
  qsizetype _position = 0;
};

// Reads and writes one program record type. The adapter's value travels in a QVariant of
// `valueType()`.
class BoxTypeAdapter {
 public:
  virtual ~BoxTypeAdapter() = default;
  virtual int typeId() const = 0;
  virtual QMetaType valueType() const = 0;
  virtual QVariant read(BoxBinaryReader& reader) const = 0;
  virtual void write(BoxBinaryWriter& writer, const QVariant& value) const = 0;
};

// The record types of the process, by type id (0 to 223; written offset by 32). Registrations
// stay for the life of the process: closing boxes does not forget them.
class BoxTypeRegistry final {
 public:
  static constexpr int kMaxTypeId = 223;
  static constexpr int kTypeIdOffset = 32;

  BoxTypeRegistry() = default;
  Q_DISABLE_COPY_MOVE(BoxTypeRegistry)

  // Refuses an id outside the range and an id that already has an adapter.
  void registerAdapter(std::shared_ptr<const BoxTypeAdapter> adapter);
  bool isRegistered(int typeId) const { return _byId.contains(typeId); }
  std::shared_ptr<const BoxTypeAdapter> adapterForId(int typeId) const { return _byId.value(typeId); }
  std::shared_ptr<const BoxTypeAdapter> adapterForType(QMetaType type) const;
  // Tests start from an empty registry.
  void clearForTesting() { _byId.clear(); }

 private:
  QHash<int, std::shared_ptr<const BoxTypeAdapter>> _byId;
};
