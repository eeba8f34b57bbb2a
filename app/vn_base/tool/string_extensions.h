#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

// Helpers on texts: JSON reading, platform paths, hashing and character checks.
class UrlString final {
 public:
  UrlString() = delete;
  // The object a JSON text holds; none for other JSON and for text that is not JSON.
  static std::optional<QVariantMap> tryToJson(const QString& text);
};

class ExtensionFilePathOnString final {
 public:
  ExtensionFilePathOnString() = delete;
  // Every "/" and "\" as the platform's separator.
  static QString toPlatformPath(const QString& path);
  // The parts between "\" (between "/" when `windows` is false); the separator alone gives a
  // one-element list holding it.
  static QStringList splitFilePath(const QString& path, bool windows = true);
};

class HashString final {
 public:
  HashString() = delete;
  // Lower-case hexadecimal MD5 of the UTF-8 bytes.
  static QString pexaMd5(const QString& text);
};

class StringCheck final {
 public:
  StringCheck() = delete;
  // True when a character lies in U+4E00..U+9FFF.
  static bool containsChinese(const QString& text);
};

// MD5 of the text; for none or "" the MD5 of a fresh random text (a nonce).
QString generateMd5(const std::optional<QString>& text = std::nullopt);
// 32 letters and digits from a general-purpose generator; not for secrets.
QString generateRandomString();
