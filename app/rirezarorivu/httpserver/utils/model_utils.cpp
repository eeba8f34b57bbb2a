#include "model_utils.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

using namespace Qt::Literals::StringLiterals;

namespace ModelUtils {

bool toNonNullBool(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return value.toBool();
    case QJsonValue::String:
      return value.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0;
    case QJsonValue::Double:
      return value.toDouble() != 0.0;
    default:
      return false;
  }
}

QJsonValue tryDecode(const QJsonValue& value) {
  if (value.isObject()) return value;
  QByteArray text;
  switch (value.type()) {
    case QJsonValue::String:
      text = value.toString().toUtf8();
      break;
    case QJsonValue::Array:
      text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
      break;
    case QJsonValue::Bool:
      text = value.toBool() ? "true" : "false";
      break;
    case QJsonValue::Double:
      text = QByteArray::number(value.toDouble());
      break;
    default:
      text = "null";
      break;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error == QJsonParseError::NoError && document.isObject()) return document.object();
  return value;
}

}  // namespace ModelUtils
