#pragma once

#include <QtCore/QString>

#include <optional>

// Decryption of texts that a producer encrypted with AES in CBC mode and PKCS#7 padding, sent as
// standard Base64.
class AESUtils final {
 public:
  AESUtils() = delete;

  // Key and IV texts shorter than 16 characters are padded at their end with the producer's filler
  // (the installation setting [utils] aes_pad_filler, "0" when unset) to 16; longer ones are used
  // as they are. Their UTF-8 bytes are key and IV: a key of 16, 24 or 32 bytes picks AES-128/192/
  // 256, and the IV must be 16 bytes. None for every failure (bad Base64, key or IV length,
  // padding, or plain bytes that are not UTF-8); never throws.
  static std::optional<QString> decrypt(const QString& cipherText, const QString& key, const QString& iv);
  // The filler in use.
  static QChar padFiller();
};
