#include "ordered_compact_json.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

QByteArray scalarJson(const QJsonValue& value) {
  // QJsonDocument writes only arrays and objects: wrap the scalar and take the brackets off.
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

void write(const QCborValue& value, QByteArray& out) {
  if (value.isMap()) {
    const QCborMap map = value.toMap();
    out += '{';
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
      if (!first) {
        out += ',';
      }
      first = false;
      out += scalarJson(it.key().isString() ? QJsonValue(it.key().toString())
                                            : QJsonValue(it.key().toDiagnosticNotation()));
      out += ':';
      write(it.value(), out);
    }
    out += '}';
  } else if (value.isArray()) {
    const QCborArray array = value.toArray();
    out += '[';
    bool first = true;
    for (const QCborValue& item : array) {
      if (!first) {
        out += ',';
      }
      first = false;
      write(item, out);
    }
    out += ']';
  } else {
    out += scalarJson(value.toJsonValue());
  }
}

}  // namespace

QByteArray orderedCompactJson(const QCborValue& value) {
  QByteArray out;
  write(value, out);
  return out;
}
