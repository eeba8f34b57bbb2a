#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

class QLocale;

namespace vn::l10n {

// A language with an optional script and country, as the text catalogue and the language table
// compare them. Unlike QLocale it keeps an absent country absent ("ko" is not "ko_KR") and can hold
// languages Qt does not know, which the lookups must be able to refuse by name.
class Locale final {
 public:
  Locale() = default;
  // Codes as written; case is normalised (language lower, script title, country upper).
  explicit Locale(QStringView language, QStringView country = {}, QStringView script = {});

  // "zh_TW", "zh-Hant-TW", "en": language, then an optional four-letter script, then an optional
  // country of two letters or three digits. Anything else after the language is ignored.
  static Locale fromString(QStringView text);
  // The language and country of a QLocale (its script is always filled in, so it says nothing).
  static Locale fromQLocale(const QLocale& locale);

  // Codes in canonical form: deprecated codes read as their preferred values ("in" reads "id").
  QString languageCode() const;
  QString countryCode() const;
  QString scriptCode() const { return _script; }
  bool hasCountry() const { return !_country.isEmpty(); }

  // The codes joined with "_" (language, script, country; absent ones left out), canonical.
  QString toString() const;

  // Same canonical language and same canonical country; the script is ignored.
  bool operator==(const Locale& other) const;

 private:
  QString _language;
  QString _script;
  QString _country;
};

// A table's locale name in canonical form: language lower-case and, after "_" or "-", a region of up
// to three letters upper-case, joined by "_" ("zh-tw" -> "zh_TW"). The fixed names pass unchanged.
QString canonicalLocaleName(QStringView name);

}  // namespace vn::l10n
