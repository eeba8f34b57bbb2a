#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "auth_token_snapshot.h"

// An account's token pair with the claims of its access token. The payload is only read, never
// trusted: checking a token is the back end's business. A token is replaced as a whole; only the
// refresh lifetime may be corrected afterwards (a refresh that answered without one keeps the
// previous value).
class AuthToken {
 public:
  AuthToken() = default;

  // A decoded token answer or saved token: {"access_token", "refresh_token", "refresh_ttl"}.
  // Anything but a map reads as an empty map; nothing here throws. A relative "refresh_ttl"
  // becomes absolute, and one not later than the issue time falls back to 30 days after it.
  static AuthToken fromJson(const QVariant& value);
  // "access_token", "refresh_token" and "refresh_ttl", in that order.
  QCborMap toJson() const;

  const QString& accessToken() const { return _accessToken; }
  const QString& refreshToken() const { return _refreshToken; }
  // Decimal seconds since 1970 until which the refresh token can be used.
  const QString& refreshTtl() const { return _refreshTtl; }
  void setRefreshTtl(const QString& refreshTtl) { _refreshTtl = refreshTtl; }
  // The access token's payload; empty when it cannot be decoded.
  const QJsonObject& payload() const { return _parserMap; }

  // The payload could be decoded.
  bool isFormatValid() const;
  // Decoded, and its expiry lies at least 30 seconds ahead (whole seconds, on the time seam).
  bool isValid() const;
  // "exp", 0 when absent.
  qint64 expirseTime() const;
  // "isa", the issue time; 0 when absent or not a number.
  qint64 issuedAt() const;
  // "uid", "ser" (the host of the token service that refreshes this token) and "iss" (the
  // account name); "" when absent.
  QString uid() const;
  QString domain() const;
  QString name() const;

  // What the audit logs may summarise of this token.
  AuthTokenSnapshot snapshot() const;

  // Relative lifetimes are shorter than this; a longer text is already an absolute time.
  static constexpr qsizetype kAbsoluteTtlDigits = 8;
  static constexpr qint64 kFallbackRefreshSeconds = 2'592'000;  // 30 days

 private:
  void _validateRefreshTtl();
  QString claimText(const QString& claim) const;
  qint64 claimInt(const QString& claim) const;

  QString _accessToken;
  QString _refreshToken;
  QString _refreshTtl = QStringLiteral("0");
  QJsonObject _parserMap;
};
