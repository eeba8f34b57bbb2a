#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// The back end's record of another client's sign-in QR code: its id and the Base64 of a JSON
// object with the authorisation code and the platform.
struct VNQrcodeVnid {
  QString id;
  QString payload;

  // Both empty unless `value` is a map with text keys; a missing entry reads as empty.
  static VNQrcodeVnid fromJson(const QVariant& value);
  QJsonObject toJson() const;
};

// The back end's record of the web site's sign-in QR code.
struct VNQrcodeWeb {
  QString key;
  QString from = QStringLiteral("web");
  QString redirect;

  static VNQrcodeWeb fromJson(const QVariant& value);
  QJsonObject toJson() const;
};

namespace vn::qrcode {
// The JSON object a QR payload stands for: standard Base64, each byte taken as one character.
// None when the text is not Base64 or not a JSON object.
std::optional<QJsonObject> decodePayload(const QString& base64);
// The text form of a JSON value as the scanned codes carry it; empty for a missing value.
QString textOf(const QJsonValue& value);
}  // namespace vn::qrcode
