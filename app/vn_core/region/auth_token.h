#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// The token pair of a token answer, with the decoded payload of the access token (claims such as
// "iss", the account name). The payload is only read, never trusted: checking the token is the
// back end's business. The account subsystem's own token type takes this one over.
struct AuthToken {
  QString accessToken;   // "access_token"
  QString refreshToken;  // "refresh_token"
  qint64 refreshTtl = 0; // "refresh_ttl"
  QVariantMap json;      // the whole answer
  QJsonObject payload;   // empty when the access token is not a readable JWT

  static AuthToken fromJson(const QVariantMap& json);
  // The payload's "iss"; the empty text when absent.
  QString issuer() const;
};
