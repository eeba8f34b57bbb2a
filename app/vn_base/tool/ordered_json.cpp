#include "ordered_json.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <cmath>

namespace vn::tool {
namespace {

void appendString(QByteArray& out, const QString& text) {
  // QJsonDocument's escaping of one text, taken from a one-element array "[...]".
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  out.append(array.mid(1, array.size() - 2));
}

void appendDouble(QByteArray& out, double d) {
  if (!std::isfinite(d)) {
    out.append("null");
    return;
  }
  const QByteArray array = QJsonDocument(QJsonArray{d}).toJson(QJsonDocument::Compact);
  out.append(array.mid(1, array.size() - 2));
}

void appendValue(QByteArray& out, const QCborValue& value);
void appendVariant(QByteArray& out, const QVariant& value);

void appendValue(QByteArray& out, const QCborValue& value) {
  switch (value.type()) {
    case QCborValue::Integer:
      out.append(QByteArray::number(value.toInteger()));
      return;
    case QCborValue::Double:
      appendDouble(out, value.toDouble());
      return;
    case QCborValue::True:
      out.append("true");
      return;
    case QCborValue::False:
      out.append("false");
      return;
    case QCborValue::String:
      appendString(out, value.toString());
      return;
    case QCborValue::Array: {
      out.append('[');
      bool first = true;
      for (const QCborValue& element : value.toArray()) {
        if (!first) {
          out.append(',');
        }
        first = false;
        appendValue(out, element);
      }
      out.append(']');
      return;
    }
    case QCborValue::Map: {
      out.append('{');
      bool first = true;
      const QCborMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (!first) {
          out.append(',');
        }
        first = false;
        appendString(out, it.key().isString() ? it.key().toString()
                                              : QString::fromUtf8(orderedJson(it.key())));
        out.append(':');
        appendValue(out, it.value());
      }
      out.append('}');
      return;
    }
    case QCborValue::ByteArray:
      appendString(out, QString::fromLatin1(value.toByteArray().toBase64()));
      return;
    case QCborValue::Null:
    case QCborValue::Undefined:
    default:
      if (value.isTag() || value.isDateTime() || value.isUrl() || value.isUuid()) {
        appendVariant(out, value.toVariant());
        return;
      }
      out.append("null");
      return;
  }
}

void appendVariant(QByteArray& out, const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QCborValue>()) {
    appendValue(out, value.value<QCborValue>());
    return;
  }
  if (value.metaType() == QMetaType::fromType<QCborMap>()) {
    appendValue(out, value.value<QCborMap>());
    return;
  }
  if (value.metaType() == QMetaType::fromType<QCborArray>()) {
    appendValue(out, value.value<QCborArray>());
    return;
  }
  if (value.metaType() == QMetaType::fromType<QJsonValue>()) {
    appendValue(out, QCborValue::fromJsonValue(value.value<QJsonValue>()));
    return;
  }
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      out.append("null");
      return;
    case QMetaType::Bool:
      out.append(value.toBool() ? "true" : "false");
      return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
      out.append(QByteArray::number(value.toLongLong()));
      return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
      out.append(QByteArray::number(value.toULongLong()));
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      appendDouble(out, value.toDouble());
      return;
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();
      out.append('{');
      bool first = true;
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (!first) {
          out.append(',');
        }
        first = false;
        appendString(out, it.key());
        out.append(':');
        appendVariant(out, it.value());
      }
      out.append('}');
      return;
    }
    case QMetaType::QVariantHash: {
      const QVariantHash hash = value.toHash();
      QVariantMap sorted;
      for (auto it = hash.begin(); it != hash.end(); ++it) {
        sorted.insert(it.key(), it.value());
      }
      appendVariant(out, sorted);
      return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      const QVariantList list = value.toList();
      out.append('[');
      bool first = true;
      for (const QVariant& element : list) {
        if (!first) {
          out.append(',');
        }
        first = false;
        appendVariant(out, element);
      }
      out.append(']');
      return;
    }
    default:
      if (value.isNull()) {
        out.append("null");
        return;
      }
      appendString(out, value.toString());
      return;
  }
}

}  // namespace

QByteArray orderedJson(const QCborValue& value) {
  QByteArray out;
  appendValue(out, value);
  return out;
}

QByteArray orderedJson(const QVariant& value) {
  QByteArray out;
  appendVariant(out, value);
  return out;
}

}  // namespace vn::tool
