#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <optional>

#include "auth_token.h"

// The token as the base file keeps it: {"format": "enc_v1", "token": <the core's cipher text of
// the token's JSON>}. The cipher and its keys are the core's; a token is never written in clear.
class VnAccountLocalAuthCodec final {
 public:
  VnAccountLocalAuthCodec() = delete;

  // None, with an error logged, when there is no token or the core gives no cipher text.
  static std::optional<QCborMap> encode(const std::optional<AuthToken>& token);
  // The "enc_v1" form, or the plain token object of earlier versions; none, logged, otherwise.
  static std::optional<AuthToken> decode(const QCborValue& value);

  // Other credentials of the base file under the same seal: {"format": "enc_v1", "value": ...}.
  // None, logged, when the core gives no cipher text; the value is then not written at all.
  static std::optional<QCborMap> encodeText(const QString& text);
  // The sealed form, or the clear text an earlier version wrote; none for anything else.
  static std::optional<QString> decodeText(const QCborValue& value);
};
