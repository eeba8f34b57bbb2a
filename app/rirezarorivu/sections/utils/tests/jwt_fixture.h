#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

// Builds an unsigned JWT-shaped token around `payloadJson` (URL-safe Base64 without padding).
inline QString makeToken(const QByteArray& payloadJson) {
  const auto b64 = [](const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  return QString::fromLatin1(b64(R"({"alg":"HS256"})") + '.' + b64(payloadJson) + '.' + "sig");
}

inline QString makeTokenExpiringIn(qint64 seconds) {
  const qint64 exp = QDateTime::currentSecsSinceEpoch() + seconds;
  return makeToken(R"({"iss":"alice","exp":)" + QByteArray::number(exp) + '}');
}
