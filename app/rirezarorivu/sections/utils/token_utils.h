#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// Reading of an access token's payload (a JSON Web Token). Only the payload is read; the token's
// signature is the back end's business, so nothing here may be used to trust a token.
class TokenUtils {
 public:
  TokenUtils() = delete;

  // The payload's "iss" (the account name); "" when absent or unreadable.
  static QString getAccountName(const QString& token);
  // True while the payload's "exp" lies at least 30 seconds ahead of now.
  static bool isValidToken(const QString& token);
  // "exp" minus the current Unix time in seconds; negative once expired, and for a token whose
  // payload cannot be read ("exp" counts as 0).
  static qint64 getRemainsPeriod(const QString& token);
  // The payload's "exp" in seconds since 1970; 0 when missing or unreadable.
  static qint64 getExpiry(const QString& token);

  // The decoded payload; std::nullopt when the token has none or it is not a JSON object.
  static std::optional<QJsonObject> _parserMapFromToken(const QString& token);

  static constexpr qint64 kValidityMarginSeconds = 30;

 private:
  static qint64 nowSeconds();
};
