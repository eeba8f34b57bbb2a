#include "plugin_rpc_record.h"

#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>

#include <stdexcept>

#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::pexa {

QVariant variantOfJson(const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) return {};
  if (value.isObject()) {
    QVariantMap map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), variantOfJson(it.value()));
    return map;
  }
  if (value.isArray()) {
    QVariantList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) list.append(variantOfJson(element));
    return list;
  }
  return value.toVariant();
}

DecodedReply decodeReply(const QString& text) {
  QJsonParseError error{};
  // A bare scalar is valid JSON too; wrapping it in an array lets QJsonDocument read it.
  const QJsonDocument document = QJsonDocument::fromJson(u"["_s.append(text).append(u']').toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
    throw std::runtime_error("FormatException: " + error.errorString().toStdString());
  }
  const QJsonValue value = document.array().at(0);
  DecodedReply reply;
  reply.value = variantOfJson(value);
  if (value.isObject() && value.toObject().contains("credit_verification"_L1)) {
    const QJsonValue credit = value.toObject().value("credit_verification"_L1);
    reply.creditVerification = credit.isObject() ? QVariant(credit.toObject().toVariantMap()) : QVariant(0);
  }
  return reply;
}

QStringList memberOrder(const QString& objectText) {
  QStringList keys;
  int depth = 0;
  bool expectKey = false;
  for (qsizetype i = 0; i < objectText.size(); ++i) {
    const QChar c = objectText.at(i);
    if (c == u'"') {
      qsizetype end = i + 1;
      while (end < objectText.size() && objectText.at(end) != u'"') end += objectText.at(end) == u'\\' ? 2 : 1;
      if (depth == 1 && expectKey) {
        const QJsonDocument key =
            QJsonDocument::fromJson(u"["_s.append(objectText.mid(i, end - i + 1)).append(u']').toUtf8());
        const QString name = key.array().at(0).toString();
        if (!keys.contains(name)) keys.append(name);
        expectKey = false;
      }
      i = end;
    } else if (c == u'{' || c == u'[') {
      ++depth;
      expectKey = depth == 1 && c == u'{';
    } else if (c == u'}' || c == u']') {
      --depth;
    } else if (c == u',' && depth == 1) {
      expectKey = true;
    }
  }
  return keys;
}

}  // namespace vn::pexa

QString PluginRpcRecord::payloadText() const {
  if (!hasPayload()) return u"null"_s;
  if (payload.typeId() == QMetaType::QVariantMap || payload.typeId() == QMetaType::QVariantList) {
    return QString::fromUtf8(QJsonDocument::fromVariant(payload).toJson(QJsonDocument::Compact));
  }
  return payload.toString();
}

void PluginRpcRecord::readInto(PluginRpcRecord& record, const QVariant& decoded,
                               const QVariant& creditVerificationJson) {
  const QVariantMap map = SafeCast::toMap(decoded);
  record.errorCode = map.contains(u"error"_s) ? SafeCast::toInt(map.value(u"error"_s), 0) : 0;
  record.success = record.errorCode == 0;
  const QVariant msg = map.value(u"msg"_s);
  record.message = (!msg.isValid() || msg.isNull()) ? QString() : SafeCast::toStringValue(msg);
  record.payload = map.value(u"payload"_s);
  record.creditVerification.reset();
  if (creditVerificationJson.typeId() == QMetaType::QVariantMap) {
    record.creditVerification =
        CreditExpressInfo::fromJson(QCborValue::fromVariant(creditVerificationJson));
  }
}
