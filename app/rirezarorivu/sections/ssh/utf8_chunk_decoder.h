#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringDecoder>

// Decodes a byte stream that arrives in chunks as UTF-8: a character split between two chunks is
// held back until its last byte arrives; a malformed sequence becomes U+FFFD.
class Utf8ChunkDecoder final {
 public:
  QString decode(const QByteArray& chunk) { return _decoder.decode(chunk); }

 private:
  QStringDecoder _decoder{QStringDecoder::Utf8};
};
