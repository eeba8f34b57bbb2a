#include "login_success_web_message.h"

#include <QtCore/QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// The page has sent the choice as a flag, a number and a text over its versions.
bool lenientFlag(const QJsonValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isDouble()) return value.toDouble() != 0;
  if (value.isString()) {
    const QString text = value.toString().trimmed();
    if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text.compare(u"yes"_s, Qt::CaseInsensitive) == 0)
      return true;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok && number != 0;
  }
  return false;
}

}  // namespace

std::optional<LoginSuccessWebMessage> LoginSuccessWebMessage::fromJson(const QJsonValue& payload) {
  if (!payload.isObject()) return std::nullopt;
  const QJsonObject object = payload.toObject();
  LoginSuccessWebMessage message;
  message.auth = AuthToken::fromJson(object.value(u"auth"_s).toObject().toVariantMap());
  message.autoLogin = lenientFlag(object.value(u"autoLogin"_s));
  const QJsonValue account = object.value(u"loginInfo"_s).toObject().value(u"account"_s);
  if (account.isString()) message.loginInfo.account = account.toString();
  const QJsonValue type = object.value(u"webLoginType"_s);
  if (type.isString()) message.webLoginType = type.toString();
  return message;
}
