#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// An entry's icon as the core sends it (base64 text), decoded and hashed on demand.
class FileIconModel final {
 public:
  explicit FileIconModel(QString base64) : _base64(std::move(base64)) {}

  const QString& base64() const { return _base64; }
  // The decoded bytes; none for an empty text or one that does not decode (written to the
  // console and not kept, so the next call tries again).
  std::optional<QByteArray> iconBytes();
  // Lower-case hexadecimal MD5 of the base64 text.
  const QString& md5Base64();

 private:
  QString _base64;
  std::optional<QString> _md5;
  std::optional<QByteArray> _bytes;
};
