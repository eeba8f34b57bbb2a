#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QString>

#include "vn_base_request.h"

// Whether a "configs/v2" request reads modules or writes them.
enum class UserConfigV2Type { read, write };

// "UserConfigV2Type." followed by the member name.
QString toString(UserConfigV2Type type);

// The request of the server-side user configuration. A read sends the map as its query; a write
// sends the map as compact JSON (keys in insertion order) and signs exactly those bytes:
// "X-Ca-Signature" is the hex HMAC-SHA256 of "timestamp=<t>&nonce=<n>&content_hash=<md5 of the
// body>" under the installation's signing key. Time and nonce are taken at creation.
class UserConfigV2Request final : public VNBaseRequest {
 public:
  explicit UserConfigV2Request(QCborMap map, UserConfigV2Type type = UserConfigV2Type::read);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override;
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;
  // The three signature headers of a write; none for a read.
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;

  UserConfigV2Type type() const { return _type; }
  const QString& timestamp() const { return _timestamp; }
  const QString& nonce() const { return _nonce; }
  // The body a write sends (empty for a read).
  const QByteArray& bodyText() const { return _body; }
  // Lower-case hex MD5 of the body.
  QString contentHash() const;
  // Lower-case hex, 64 digits; empty for a read.
  QString signature() const;

  // 16 characters of "a-z0-9" from the system's cryptographically secure generator.
  static QString makeNonce();
  static QByteArray signedText(const QString& timestamp, const QString& nonce,
                               const QString& contentHash);
  // Lower-case hex HMAC-SHA256 of `text` under `key`.
  static QString hmacSha256Hex(const QByteArray& text, const QByteArray& key);
  // The installation's signing key (section "user_config", key "signing_key"), as UTF-8 bytes.
  static QByteArray signingKey();

 private:
  QCborMap _map;
  UserConfigV2Type _type;
  QString _timestamp;
  QString _nonce;
  QByteArray _body;
};
