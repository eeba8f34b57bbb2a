#include "auth_token.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>

#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject jwtPayload(const QString& token) {
  const QList<QByteArray> parts = token.toUtf8().split('.');
  if (parts.size() < 2) {
    return {};
  }
  // Tokens leave out the padding; the lenient decoder accepts that.
  return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding))
      .object();
}

}  // namespace

AuthToken AuthToken::fromJson(const QVariantMap& json) {
  AuthToken token;
  token.json = json;
  token.accessToken = SafeCast::toStringValue(json.value(u"access_token"_s));
  token.refreshToken = SafeCast::toStringValue(json.value(u"refresh_token"_s));
  token.refreshTtl = SafeCast::toInt(json.value(u"refresh_ttl"_s));
  token.payload = jwtPayload(token.accessToken);
  return token;
}

QString AuthToken::issuer() const {
  const QJsonValue iss = payload.value(u"iss"_s);
  return iss.isString() ? iss.toString() : QString();
}
