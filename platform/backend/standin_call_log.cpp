#include "standin_call_log.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

bool isSecretField(const QString& name) {
  static const QSet<QString> kNames = {u"password"_s,      u"pwd"_s,          u"secret"_s,
                                       u"access_token"_s,  u"refresh_token"_s, u"token"_s,
                                       u"credit_pwd"_s,    u"credit_key"_s,    u"authorization"_s,
                                       u"client_secret"_s, u"remote_keys"_s,  u"authorization_code"_s};
  return kNames.contains(name.toLower());
}

QJsonValue maskValue(const QJsonValue& value) {
  if (value.isObject()) {
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (isSecretField(it.key()) && !it.value().isNull()) {
        const QString text = it.value().isString()
                                 ? it.value().toString()
                                 : QString::fromUtf8(QJsonDocument(QJsonArray{it.value()})
                                                         .toJson(QJsonDocument::Compact));
        it.value() = StandinCallLog::secretDigest(text);
      } else {
        it.value() = maskValue(it.value());
      }
    }
    return object;
  }
  if (value.isArray()) {
    QJsonArray array = value.toArray();
    for (auto it = array.begin(); it != array.end(); ++it) {
      *it = maskValue(*it);
    }
    return array;
  }
  return value;
}

}  // namespace

StandinCallLog::StandinCallLog(const QString& path) : _file(path) {
  _file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void StandinCallLog::append(const QJsonObject& call) {
  _file.write(QJsonDocument(call).toJson(QJsonDocument::Compact));
  _file.write("\n");
  _file.flush();
}

void StandinCallLog::clear() {
  _file.resize(0);
  _file.seek(0);
}

QString StandinCallLog::secretDigest(const QString& secret) {
  return u"sha256:"_s +
         QString::fromLatin1(
             QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool StandinCallLog::isSecretHeader(const QString& lowerName) {
  return lowerName == u"authorization"_s || lowerName == u"cookie"_s ||
         lowerName == u"proxy-authorization"_s;
}

QString StandinCallLog::maskBody(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) {
    return QString::fromUtf8(body);
  }
  const QJsonValue masked =
      maskValue(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
  return QString::fromUtf8(masked.isObject()
                               ? QJsonDocument(masked.toObject()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(masked.toArray()).toJson(QJsonDocument::Compact));
}

}  // namespace vn::backend
