/*
 * Checks how Locale turns locale texts and QLocale values into canonical language and country
 * codes, and how those codes are compared and written out. The same canonical form is then checked
 * for plain names through canonicalLocaleName().
 */
#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include "l10n_locale.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;

namespace {

TEST(Locale, ReadsDeprecatedCodesAsTheirPreferredValues) {
  struct Case {
    QString text;
    QString language;
    QString country;
  };
  // Language and country are replaced separately: "fr_ZR" keeps fr and turns ZR into CD. In
  // "IN-id" only the language is a replaced code; the country merely gets its capitals.
  const Case cases[] = {
      {u"in"_s, u"id"_s, {}},        {u"iw"_s, u"he"_s, {}},       {u"ji"_s, u"yi"_s, {}},
      {u"jw"_s, u"jv"_s, {}},        {u"mo"_s, u"ro"_s, {}},       {u"aam"_s, u"aas"_s, {}},
      {u"my_BU"_s, u"my"_s, u"MM"_s}, {u"fr_ZR"_s, u"fr"_s, u"CD"_s}, {u"de_DD"_s, u"de"_s, u"DE"_s},
      {u"fr_FX"_s, u"fr"_s, u"FR"_s}, {u"pt_TP"_s, u"pt"_s, u"TL"_s}, {u"ar_YD"_s, u"ar"_s, u"YE"_s},
      {u"IN-id"_s, u"id"_s, u"ID"_s}, {u"zh_TW"_s, u"zh"_s, u"TW"_s}, {u"en_GB"_s, u"en"_s, u"GB"_s},
  };
  for (const Case& c : cases) {
    const Locale locale = Locale::fromString(c.text);
    EXPECT_EQ(locale.languageCode(), c.language) << c.text.toStdString();
    EXPECT_EQ(locale.countryCode(), c.country) << c.text.toStdString();
  }
}

// Script is left out of the comparison only, not lost: "zh-Hant-TW" equals zh with TW, yet
// toString() still writes "zh_Hant_TW".
TEST(Locale, ComparesCanonicalLanguageAndCountryIgnoringScript) {
  EXPECT_EQ(Locale::fromString(u"in"_s), Locale(u"id"));
  EXPECT_EQ(Locale::fromString(u"zh-Hant-TW"_s), Locale(u"zh", u"TW"));
  EXPECT_EQ(Locale::fromString(u"zh_Hant"_s), Locale(u"zh"));
  EXPECT_EQ(Locale::fromString(u"sr_BU"_s), Locale(u"sr", u"MM"));
  // An absent country equals only an absent country.
  EXPECT_FALSE(Locale(u"ko") == Locale(u"ko", u"KR"));
  EXPECT_FALSE(Locale(u"zh") == Locale(u"zh", u"TW"));
}

TEST(Locale, TextFormJoinsCanonicalCodes) {
  EXPECT_EQ(Locale::fromString(u"iw"_s).toString(), u"he"_s);
  EXPECT_EQ(Locale::fromString(u"zh-hant-tw"_s).toString(), u"zh_Hant_TW"_s);
  EXPECT_EQ(Locale::fromString(u"my_BU"_s).toString(), u"my_MM"_s);
  // A region may be three digits and must survive like a two-letter country.
  EXPECT_EQ(Locale::fromString(u"es_419"_s).toString(), u"es_419"_s);
}

TEST(Locale, OddTextsGiveLocalesThatMatchNothing) {
  for (const QString& text : {QString(), u"_"_s, u"--"_s, u"zh_TOOLONG"_s, u"x"_s}) {
    const Locale locale = Locale::fromString(text);
    EXPECT_FALSE(locale.hasCountry()) << text.toStdString();
  }
  // An unusable second part is dropped without harming the language before it.
  EXPECT_EQ(Locale::fromString(u"zh_TOOLONG"_s).languageCode(), u"zh"_s);
}

TEST(Locale, FromQLocaleKeepsLanguageAndTerritory) {
  EXPECT_EQ(Locale::fromQLocale(QLocale(QLocale::Chinese, QLocale::Taiwan)), Locale(u"zh", u"TW"));
  EXPECT_EQ(Locale::fromQLocale(QLocale(u"in"_s)).languageCode(), u"id"_s);
  // QLocale fills in the usual territory, so plain Korean arrives as ko_KR and does not equal
  // Locale(u"ko").
  EXPECT_EQ(Locale::fromQLocale(QLocale(QLocale::Korean)), Locale(u"ko", u"KR"));
}

TEST(Locale, CanonicalTableNames) {
  // Canonical names must come back unchanged, so applying the function twice does no harm.
  for (const QString& name : {u"en"_s, u"id"_s, u"ja"_s, u"ko"_s, u"th"_s, u"vi"_s, u"zh"_s, u"zh_TW"_s}) {
    EXPECT_EQ(vn::l10n::canonicalLocaleName(name), name);
  }
  EXPECT_EQ(vn::l10n::canonicalLocaleName(u"EN-gb"_s), u"en_GB"_s);
  EXPECT_EQ(vn::l10n::canonicalLocaleName(u"es_419"_s), u"es_419"_s);
}

}  // namespace
