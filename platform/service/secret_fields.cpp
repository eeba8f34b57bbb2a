#include "secret_fields.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "standin_secrets_qt.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

namespace secrets = vn::standin_secrets::qt;

QJsonValue hashed(const QJsonValue& value) { return secrets::maskWhole(value); }

QJsonValue hashedAt(const QJsonArray& args, qsizetype index) {
  return index < args.size() ? hashed(args.at(index)) : QJsonValue();
}

// A JSON map text with its secrets masked; a text that is not a map is hashed whole.
QJsonValue maskedJsonText(const QJsonValue& value) {
  if (!value.isString()) {
    return value;
  }
  const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
  if (!document.isObject()) {
    return hashed(value);
  }
  return QString::fromUtf8(
      QJsonDocument(secrets::mask(document.object())).toJson(QJsonDocument::Compact));
}

bool secretConfigEntry(const QJsonArray& args) {
  return isSecretName(args.at(0).toString()) || isSecretName(args.at(1).toString());
}

}  // namespace

QString sha256Text(QByteArrayView value) { return secrets::digest(value); }

bool isSecretName(const QString& name) {
  // The device's own key sits in the configuration file under a name of its own.
  return secrets::isSecretName(name) || name.compare(u"vorniccode"_s, Qt::CaseInsensitive) == 0;
}

QJsonArray maskedArgs(const QString& fn, const QJsonArray& args) {
  QJsonArray masked = args;
  if ((fn == u"set_config"_s || fn == u"get_config"_s) && args.size() >= 3 &&
      secretConfigEntry(args)) {
    masked[2] = hashedAt(args, 2);
  } else if (fn == u"add_cred_for_system"_s && args.size() >= 3) {
    masked[2] = hashedAt(args, 2);
  } else if (fn == u"send_chat_message"_s && args.size() >= 2) {
    // What a chat says stays out of the log: its length and digest tell a test what was sent.
    masked[1] = QJsonObject{{u"length"_s, args.at(1).toString().size()}, {u"digest"_s, hashedAt(args, 1)}};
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
