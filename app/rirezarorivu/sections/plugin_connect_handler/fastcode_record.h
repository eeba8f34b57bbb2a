#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <functional>
#include <optional>

// The verification codes saved for partner IDs in the local service's configuration (section
// "fastcode_info_record", one Base64 JSON record per partner ID), read for the account signed in.
class FastcodeRecord final {
 public:
  FastcodeRecord() = delete;

  // The code in clear; empty when none is saved for this account or anything fails (logged).
  static QString getVerifyCode(const QString& account, const QString& fastcode);

  // Where the record and its decryption come from: the service configuration and the core's text
  // decryption unless a test installs others.
  using ConfigReader = std::function<QString(const QString& key, const QString& section)>;
  using Decryptor = std::function<QString(const QString& encrypted)>;
  static void setSources(ConfigReader reader, Decryptor decryptor);

  static QString _getRecordData(const QString& fastcode);
  static std::optional<QCborMap> _getFastcodeInfoRecord(const QString& fastcode);
};
