/*
 * Turns QVariant values into tagged bytes and back. The writer picks a tag from the value's meta
 * type and calls itself for list elements and map entries; the reader switches on the tag and
 * follows the same layout, so a change on one side needs its match on the other. Kinds without a
 * tag of their own go through the registry, whose adapters are handed the same writer or reader to
 * continue with. Both hold the registry by reference, so it must outlive them.
 */
#include "box_record_codec.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtCore/QtEndian>

#include <cstring>

#include "box_store_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Part of the encoding: renumbering makes bytes already written unreadable. The values stay below
// 32, where adapter tags begin.
enum Tag : quint8 {
  kNull = 0,
  kInt = 1,
  kDouble = 2,
  kBool = 3,
  kString = 4,
  kList = 10,
  kMap = 11,
  kDateTime = 18,
};

// Long and LongLong are separate meta types even where their widths match, so both need a case.
bool isWholeNumberType(int id) {
  switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

}  // namespace

void BoxBinaryWriter::writeUint32(quint32 value) {
  char raw[4];
  qToLittleEndian(value, raw);
  _bytes.append(raw, 4);
}

void BoxBinaryWriter::writeDouble(double value) {
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char raw[8];
  qToLittleEndian(bits, raw);
  _bytes.append(raw, 8);
}

void BoxBinaryWriter::write(const QVariant& value) {
  if (!value.isValid() || value.isNull()) {
    writeByte(kNull);
    return;
  }
  const int id = value.metaType().id();
  if (isWholeNumberType(id)) {
    writeByte(kInt);
    // A double holds every whole number exactly only up to 2^53 in size.
    writeDouble(double(value.toLongLong()));
  } else if (id == QMetaType::Double || id == QMetaType::Float) {
    writeByte(kDouble);
    writeDouble(value.toDouble());
  } else if (id == QMetaType::Bool) {
    writeByte(kBool);
    writeByte(value.toBool() ? 1 : 0);
  } else if (id == QMetaType::QString) {
    const QByteArray utf8 = value.toString().toUtf8();
    writeByte(kString);
    writeUint32(quint32(utf8.size()));
    _bytes.append(utf8);
  } else if (id == QMetaType::QVariantList) {
    const QVariantList list = value.toList();
    writeByte(kList);
    writeUint32(quint32(list.size()));
    for (const QVariant& element : list) write(element);
  } else if (id == QMetaType::QVariantMap) {
    const QVariantMap map = value.toMap();
    writeByte(kMap);
    writeUint32(quint32(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
      // Keys are tagged strings like any other. The map {"a": 1} takes 20 bytes: 5 for tag and
      // count, 6 for the key (tag, 4-byte length, one letter) and 9 for the integer.
      write(it.key());
      write(it.value());
    }
  } else if (id == QMetaType::QDateTime) {
    const QDateTime time = value.toDateTime();
    writeByte(kDateTime);
    writeDouble(double(time.toMSecsSinceEpoch()));
    // Only UTC or not is kept, so a time in another zone reads back as the same instant in local
    // time.
    writeByte(time.timeSpec() == Qt::UTC ? 1 : 0);
  } else if (const auto adapter = _registry.adapterForType(value.metaType())) {
    // Type id 5 is written as 37; the highest id, 223, gives 255, the last value a byte can hold.
    writeByte(quint8(adapter->typeId() + BoxTypeRegistry::kTypeIdOffset));
    adapter->write(*this, value);
  } else {
    throw BoxStoreError(u"Cannot write, unknown type: "_s + QString::fromUtf8(value.metaType().name()) +
                        u". Did you forget to register an adapter?"_s);
  }
}

// Called before `_position` moves, so a read past the end throws without consuming anything of
// that field.
void BoxBinaryReader::need(qsizetype count) const {
  if (remaining() < count) {
    throw BoxStoreError(u"Not enough bytes available: needed "_s + QString::number(count) + u", "_s +
                        QString::number(remaining()) + u" left"_s);
  }
}

quint8 BoxBinaryReader::readByte() {
  need(1);
  return quint8(_bytes[_position++]);
}

quint32 BoxBinaryReader::readUint32() {
  need(4);
  const quint32 value = qFromLittleEndian<quint32>(_bytes.constData() + _position);
  _position += 4;
  return value;
}

double BoxBinaryReader::readDouble() {
  need(8);
  const quint64 bits = qFromLittleEndian<quint64>(_bytes.constData() + _position);
  _position += 8;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

QVariant BoxBinaryReader::read() {
  const quint8 tag = readByte();
  switch (tag) {
    case kNull:
      return {};
    case kInt:
      return QVariant(qint64(readDouble()));
    case kDouble:
      return QVariant(readDouble());
    case kBool:
      return QVariant(readByte() != 0);
    case kString: {
      const quint32 size = readUint32();
      need(qsizetype(size));
      const QString text = QString::fromUtf8(_bytes.constData() + _position, qsizetype(size));
      _position += qsizetype(size);
      return text;
    }
    case kList: {
      const quint32 count = readUint32();
      QVariantList list;
      // The count is not compared with the bytes left: each element takes at least its tag byte,
      // so too large a count runs into the throw in need().
      for (quint32 i = 0; i < count; ++i) list.append(read());
      return list;
    }
    case kMap: {
      const quint32 count = readUint32();
      QVariantMap map;
      for (quint32 i = 0; i < count; ++i) {
        // Read in a statement of its own because C++ does not fix the order in which arguments are
        // evaluated; two read() calls inside insert() could swap key and value. A repeated key
        // keeps its last value.
        const QString key = read().toString();
        map.insert(key, read());
      }
      return map;
    }
    case kDateTime: {
      const qint64 ms = qint64(readDouble());
      const bool utc = readByte() == 1;
      return utc ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms);
    }
    default:
      break;
  }
  if (tag >= BoxTypeRegistry::kTypeIdOffset) {
    if (const auto adapter = _registry.adapterForId(tag - BoxTypeRegistry::kTypeIdOffset)) return adapter->read(*this);
  }
  throw BoxStoreError(u"Cannot read, unknown typeId: "_s + QString::number(tag) +
                      u". Did you forget to register an adapter?"_s);
}

// Both checks come before the insert, so a refused adapter leaves the registry unchanged. The
// pointer must not be null.
void BoxTypeRegistry::registerAdapter(std::shared_ptr<const BoxTypeAdapter> adapter) {
  const int id = adapter->typeId();
  if (id < 0 || id > kMaxTypeId) {
    throw BoxStoreError(u"TypeId "_s + QString::number(id) + u" not allowed. Type ids must be in the range 0 <= typeId <= "_s +
                        QString::number(kMaxTypeId) + u"."_s);
  }
  if (_byId.contains(id)) {
    throw BoxStoreError(u"There is already a TypeAdapter for typeId "_s + QString::number(id) + u"."_s);
  }
  _byId.insert(id, std::move(adapter));
}

// Walks the adapters because the hash is keyed by id. Registration compares ids only, so a
// predictable match needs one adapter per value type.
std::shared_ptr<const BoxTypeAdapter> BoxTypeRegistry::adapterForType(QMetaType type) const {
  for (const auto& adapter : _byId) {
    if (adapter->valueType() == type) return adapter;
  }
  return nullptr;
}
