#include "secret_fields.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

QJsonValue hashed(const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) {
    return value;
  }
  const QString text = value.isString()
                           ? value.toString()
                           : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(
                                 QJsonDocument::Compact));
  return sha256Text(text.toUtf8());
}

QJsonValue hashedAt(const QJsonArray& args, qsizetype index) {
  return index < args.size() ? hashed(args.at(index)) : QJsonValue();
}

// A JSON map text with its secret keys hashed; a text that is not a map is hashed whole.
QJsonValue maskedJsonText(const QJsonValue& value) {
  if (!value.isString()) {
    return value;
  }
  const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
  if (!document.isObject()) {
    return hashed(value);
  }
  QJsonObject map = document.object();
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (isSecretName(it.key())) {
      it.value() = hashed(it.value());
    }
  }
  return QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact));
}

bool secretConfigEntry(const QJsonArray& args) {
  return isSecretName(args.at(0).toString()) || isSecretName(args.at(1).toString());
}

}  // namespace

QString sha256Text(QByteArrayView value) {
  return u"sha256:"_s +
         QString::fromLatin1(QCryptographicHash::hash(value, QCryptographicHash::Sha256).toHex());
}

bool isSecretName(const QString& name) {
  const QString lower = name.toLower();
  // "psw" covers the service's "licensepsw" and "fastcodepsw" keys.
  return lower.contains("pwd"_L1) || lower.contains("psw"_L1) || lower.contains("passw"_L1) ||
         lower.contains("secret"_L1) ||
         lower.contains("token"_L1) || lower.contains("cred"_L1);
}

QJsonArray maskedArgs(const QString& fn, const QJsonArray& args) {
  QJsonArray masked = args;
  if ((fn == u"set_config"_s || fn == u"get_config"_s) && args.size() >= 3 &&
      secretConfigEntry(args)) {
    masked[2] = hashedAt(args, 2);
  } else if (fn == u"add_cred_for_system"_s && args.size() >= 3) {
    masked[2] = hashedAt(args, 2);
  } else if ((fn == u"register_otp_params"_s || fn == u"refresh_identifycode"_s) &&
             !args.isEmpty()) {
    masked[0] = hashedAt(args, 0);
  }
  return masked;
}

QJsonValue maskedResult(const QString& fn, const QJsonArray& args, const QJsonValue& result) {
  if (fn == u"get_config"_s && args.size() >= 2 && secretConfigEntry(args)) {
    return hashed(result);
  }
  if (fn == u"read_cred_for_system"_s || fn == u"get_secret_id"_s ||
      fn == u"refresh_change_control_code"_s) {
    return hashed(result);
  }
  if (fn == u"get_login_info"_s) {
    return maskedJsonText(result);
  }
  return result;
}

}  // namespace vn::service_standin
