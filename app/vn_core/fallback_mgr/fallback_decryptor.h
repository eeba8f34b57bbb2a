#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

#include "fallback_domain_info.h"

// One served list, decoded: its version, the encrypted text as served and, when decryption ran
// and gave groups, the table.
struct FallbackDecryptResult {
  QString timestamp;
  QString encryptedDomains;
  std::optional<FallbackTable> table;
};

// Decrypts and parses the served domain list: Base64 of a 16-byte IV followed by AES-128-CBC
// (PKCS#7) cipher text of a JSON object of groups.
class FallbackDecryptor {
 public:
  // The 16-character list key of the installation settings ("fallback"/"list_key").
  FallbackDecryptor();
  explicit FallbackDecryptor(QByteArray key) : _key(std::move(key)) {}

  // The JSON text of the served {"timestamp","domains"} object.
  std::optional<FallbackDecryptResult> decryptFallbackData(const QString& json) const;
  // The encrypted domain-list text; none when it does not decrypt or gives no domain.
  std::optional<FallbackTable> decryptDomains(const QString& encrypted) const;

  static constexpr int kIvSize = 16;

 private:
  FallbackTable _parseDomainsJson(const QByteArray& plain) const;

  QByteArray _key;
};
