#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

// One message in several languages, keyed by the back end's language codes ("zh_cn", "en",
// "zh_tw"). Only non-empty texts are kept, in the order they were read; LanguageUtils picks the
// entry of the window's language.
class LanguageText final {
 public:
  LanguageText() = default;

  // Keeps each code whose value written as text is non-empty; null and undefined count as empty.
  // A CBOR map keeps the order it was sent in (window messages are CBOR).
  static LanguageText fromJson(const QCborMap& json);
  // A QVariantMap is read in its own (key) order.
  static LanguageText fromJson(const QVariantMap& json);

  // A copy of the kept map.
  QCborMap toJson() const;
  QVariantMap toVariantMap() const;
  std::optional<QString> operator[](const QString& code) const;
  bool containsKey(const QString& code) const;
  const QList<QPair<QString, QString>>& entries() const { return _entries; }

 private:
  void add(const QString& code, const QString& text);

  QList<QPair<QString, QString>> _entries;
};
