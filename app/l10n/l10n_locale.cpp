/*
 * Splits locale names into codes and brings them to one form for comparison. Both factory
 * functions end in the constructor, which settles the case; deprecated codes stay stored as given
 * and are replaced only on reading, in languageCode() and countryCode(). Comparison and toString()
 * go through those two, so "in" and "id" compare equal.
 */
#include "l10n_locale.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include "deprecated_codes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::l10n {
namespace {

// ASCII letters only, and an empty part is refused.
bool isAlpha(QStringView part) {
  for (QChar c : part) {
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
  }
  return !part.isEmpty();
}

bool isDigits(QStringView part) {
  for (QChar c : part) {
    if (c < u'0' || c > u'9') return false;
  }
  return !part.isEmpty();
}

// Codes are separated by "_" (Qt, the table names) or "-" (language tags).
QList<QStringView> splitCodes(QStringView text) {
  QList<QStringView> parts;
  qsizetype start = 0;
  // The loop runs one step past the end to add the last part. Even an empty text thus gives one
  // part, which fromString() relies on when it takes the first. The parts are views into the text
  // and must not outlive it.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text.at(i) == u'_' || text.at(i) == u'-') {
      parts << text.mid(start, i - start);
      start = i + 1;
    }
  }
  return parts;
}

QString titleCase(QStringView text) {
  if (text.isEmpty()) return {};
  return text.left(1).toString().toUpper() + text.mid(1).toString().toLower();
}

}  // namespace

Locale::Locale(QStringView language, QStringView country, QStringView script)
    : _language(language.toString().toLower()),
      _script(titleCase(script)),
      _country(country.toString().toUpper()) {}

Locale Locale::fromString(QStringView text) {
  const QList<QStringView> parts = splitCodes(text);
  int next = 1;
  QStringView script;
  QStringView country;
  // The position moves on only when a script was found: "zh-Hant-TW" has its country at index 2,
  // "zh_TW" at index 1.
  if (next < parts.size() && parts.at(next).size() == 4 && isAlpha(parts.at(next))) {
    script = parts.at(next++);
  }
  if (next < parts.size()) {
    const QStringView part = parts.at(next);
    if ((part.size() == 2 && isAlpha(part)) || (part.size() == 3 && isDigits(part))) country = part;
  }
  return Locale(parts.at(0), country, script);
}

Locale Locale::fromQLocale(const QLocale& locale) {
  const QString country =
      locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
  return Locale(QLocale::languageToCode(locale.language()), country);
}

QString Locale::languageCode() const { return preferredLanguageCode(_language); }
QString Locale::countryCode() const { return preferredCountryCode(_country); }

QString Locale::toString() const {
  QString text = languageCode();
  if (!_script.isEmpty()) text += u'_' + _script;
  if (!_country.isEmpty()) text += u'_' + countryCode();
  return text;
}

bool Locale::operator==(const Locale& other) const {
  return languageCode() == other.languageCode() && countryCode() == other.countryCode();
}

// Unlike Locale, this does not replace deprecated codes: "IN" becomes "in", not "id".
QString canonicalLocaleName(QStringView name) {
  const QList<QStringView> parts = splitCodes(name);
  QStringList out;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QStringView part = parts.at(i);
    if (i == 0) {
      out << part.toString().toLower();
    } else if (part.size() <= 3) {
      out << part.toString().toUpper();
    } else {
      // Longer parts keep their case: "zh-Hant-tw" gives "zh_Hant_TW".
      out << part.toString();
    }
  }
  return out.join(u'_');
}

}  // namespace vn::l10n
