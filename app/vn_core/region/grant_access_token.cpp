#include "grant_access_token.h"

#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

QString GrantAccessToken::getPath() const { return u"/oauth2/authorize"_s; }

QCborMap GrantAccessToken::getHeaders() const {
  QCborMap headers;
  headers.insert(u"EX-ClientId"_s, pushClientId);
  headers.insert(u"Content-Type"_s, u"application/json"_s);
  return headers;
}

HttpBody GrantAccessToken::requestBody() const {
  QCborMap code;
  code.insert(u"provider"_s, u"pexa"_s);
  code.insert(u"code"_s, authorizationCode);
  QCborMap body;
  body.insert(u"type"_s, u"authorization_code"_s);
  body.insert(u"auth_server"_s, authServerName);
  body.insert(u"authorization_code"_s,
              QString::fromUtf8(vn::tool::orderedJson(QCborValue(code))));
  body.insert(u"mac"_s, macAddress);
  body.insert(u"terminal_name"_s, deviceName);
  return HttpBody(QCborValue(QString::fromUtf8(vn::tool::orderedJson(QCborValue(body)))));
}
