#include "vn_qrcode_models.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QVariantMap>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isTextKeyedMap(const QVariant& value) {
  return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash ||
         value.typeId() == QMetaType::QJsonObject;
}

QVariantMap mapOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QJsonObject) return value.toJsonObject().toVariantMap();
  if (value.typeId() == QMetaType::QVariantHash) {
    QVariantMap map;
    const QVariantHash hash = value.toHash();
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) map.insert(it.key(), it.value());
    return map;
  }
  return value.toMap();
}

QString textAt(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  if (!value.isValid() || value.isNull()) return {};
  return vn::qrcode::textOf(QJsonValue::fromVariant(value));
}

}  // namespace

VNQrcodeVnid VNQrcodeVnid::fromJson(const QVariant& value) {
  VNQrcodeVnid record;
  if (!isTextKeyedMap(value)) return record;
  const QVariantMap map = mapOf(value);
  record.id = textAt(map, u"id"_s);
  record.payload = textAt(map, u"payload"_s);
  return record;
}

QJsonObject VNQrcodeVnid::toJson() const { return {{u"id"_s, id}, {u"payload"_s, payload}}; }

VNQrcodeWeb VNQrcodeWeb::fromJson(const QVariant& value) {
  VNQrcodeWeb record;
  if (!isTextKeyedMap(value)) return record;
  const QVariantMap map = mapOf(value);
  record.key = textAt(map, u"key"_s);
  record.from = textAt(map, u"from"_s);
  record.redirect = textAt(map, u"redirect"_s);
  return record;
}

QJsonObject VNQrcodeWeb::toJson() const { return {{u"key"_s, key}, {u"from"_s, from}, {u"redirect"_s, redirect}}; }

namespace vn::qrcode {

std::optional<QJsonObject> decodePayload(const QString& base64) {
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || base64.isEmpty()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

QString textOf(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (number == static_cast<double>(static_cast<qint64>(number))) return QString::number(static_cast<qint64>(number));
      return QString::number(number);
    }
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
      return {};
  }
}

}  // namespace vn::qrcode
