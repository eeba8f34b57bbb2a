#pragma once

#include <QtCore/QString>

#include <optional>

// Per-user protection of secrets kept at rest: AES-256-GCM under a random key in a 0600 file of
// the user's configuration folder. Protected texts carry a marker, so a plain text is told apart.
// The key file holds the key and a check of it. A key file found damaged (empty, of another size,
// a folder, bytes that do not match their check) is set aside beside it as
// "push-secret.key.broken-<time>", logged and told to the user once before a new key is made; it
// is never written over.
class SecretProtector final {
 public:
  SecretProtector() = delete;

  static QString protect(const QString& plain);
  // The plain text of a protected one; a text without the marker as it is; none when a marked
  // text does not decrypt (wrong key, damage).
  static std::optional<QString> unprotect(const QString& stored);
  static bool isProtected(const QString& stored);
  // For values that may predate protection: the plain text, or `stored` itself when it does not
  // decrypt.
  static QString readable(const QString& stored) { return unprotect(stored).value_or(stored); }

  // "<config folder>/vornic/push-secret.key" unless set (tests point it at a temporary file).
  static void setKeyFilePath(const QString& path);
  static QString keyFilePath();

  static constexpr char16_t kMarker[] = u"vnsec1:";
};
