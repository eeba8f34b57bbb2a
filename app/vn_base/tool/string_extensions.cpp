/*
 * Stateless helpers that read JSON objects, unify path separators, hash text and draw random
 * strings. generateMd5 joins the last two: without text to hash, it hashes a fresh random string,
 * while equal non-empty texts give equal hashes.
 */
#include "string_extensions.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

std::optional<QVariantMap> UrlString::tryToJson(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  // Both tests are needed: "[1]" parses without an error but is an array, so it gives no map
  // either.
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  return document.object().toVariantMap();
}

QString ExtensionFilePathOnString::toPlatformPath(const QString& path) {
  QString result = path;
  const QChar separator = QDir::separator();
  result.replace(u'/', separator).replace(u'\\', separator);
  return result;
}

QStringList ExtensionFilePathOnString::splitFilePath(const QString& path, bool windows) {
  const QString separator = windows ? u"\\"_s : u"/"_s;
  // Splitting the separator by itself would give two empty parts and lose the root.
  if (path == separator) {
    return {separator};
  }
  return path.split(separator);
}

QString HashString::pexaMd5(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool StringCheck::containsChinese(const QString& text) {
  for (const QChar c : text) {
    // Tests single UTF-16 units, so ideographs written as surrogate pairs (0xD800 to 0xDFFF) fall
    // outside the range and do not count.
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) {
      return true;
    }
  }
  return false;
}

QString generateMd5(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) {
    return HashString::pexaMd5(generateRandomString());
  }
  return HashString::pexaMd5(*text);
}

QString generateRandomString() {
  static constexpr char16_t kAlphabet[] =
      u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // std::size counts the closing null, so 63 - 1 = 62 characters. bounded() excludes its limit,
  // giving indexes 0 to 61.
  constexpr int kAlphabetSize = static_cast<int>(std::size(kAlphabet)) - 1;
  QString result;
  result.reserve(32);
  for (int i = 0; i < 32; ++i) {
    result.append(QChar(kAlphabet[QRandomGenerator::global()->bounded(kAlphabetSize)]));
  }
  return result;
}
