#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "locale_config.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::sections;
using vn::l10n::Locale;

namespace {

TEST(LocaleConfig, RowsOfLocalesAndTheirTables) {
  struct Case {
    QString locale;
    QString tableName;     // lookupAppLocalizations
    QString serviceName;   // the row found, empty for none
    QString requestLanguage;
  };
  const Case cases[] = {
      {u"in"_s, u"id"_s, u"en"_s, u"id"_s},
      {u"zh_TW"_s, u"zh_TW"_s, u"zh_tw"_s, u"zh_TW"_s},
      {u"zh_HK"_s, u"zh"_s, u"zh_cn"_s, u"zh_CN"_s},
      {u"zh_MO"_s, u"zh"_s, u"zh_cn"_s, u"zh_CN"_s},
      {u"zh_Hant"_s, u"zh"_s, u"zh_cn"_s, u"zh_CN"_s},
      {u"zh"_s, u"zh"_s, u"zh_cn"_s, u"zh_CN"_s},
      {u"en_GB"_s, u"en"_s, u"en"_s, u"en"_s},  // second pass: language alone
      {u"ko_KR"_s, u"ko"_s, u"en"_s, u"ko"_s},
      {u"ja"_s, u"ja"_s, u"en"_s, u"ja"_s},
      {u"fr"_s, {}, {}, u"zh_CN"_s},
  };
  for (const Case& c : cases) {
    const Locale locale = Locale::fromString(c.locale);
    const LocaleConfig* row = findLocaleConfig(locale);
    const std::string name = c.locale.toStdString();
    if (c.serviceName.isEmpty()) {
      EXPECT_EQ(row, nullptr) << name;
    } else {
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(row->serviceLocaleName, c.serviceName) << name;
      EXPECT_EQ(lookupAppLocalizations(locale).localeName(), c.tableName) << name;
      EXPECT_EQ(row->createLocalizations().localeName(), c.tableName) << name;
    }
    EXPECT_EQ(requestLanguageFor(locale), c.requestLanguage) << name;
  }
}

TEST(LocaleConfig, ConsumersFallBackToSimplifiedChinese) {
  for (const std::optional<Locale>& current : {std::optional<Locale>(), std::optional(Locale(u"fr"))}) {
    EXPECT_EQ(requestLanguageFor(current), u"zh_CN"_s);
    EXPECT_EQ(acceptLanguageFor(current), u"zh-CN"_s);
    EXPECT_EQ(countryRegionFor(current), u"CN"_s);
    EXPECT_EQ(serviceLocaleNameFor(current), u"zh_cn"_s);
  }
  EXPECT_EQ(assetSubfolderFor(Locale(u"fr")), u"zh"_s);
  EXPECT_EQ(assetSubfolderFor(Locale(u"zh", u"TW")), u"zh_TW"_s);
  EXPECT_EQ(acceptLanguageFor(Locale(u"th")), u"th-TH"_s);
  EXPECT_EQ(countryRegionFor(Locale(u"vi")), u"VN"_s);
}

TEST(LocaleConfig, RowsByLanguageType) {
  EXPECT_EQ(findLocaleConfigByType(LanguageType::lang_follow_system), nullptr);
  for (const LocaleConfig& row : localeConfigs()) {
    EXPECT_EQ(findLocaleConfigByType(row.languageType), &row);
  }
  const LocaleConfig* traditional = findLocaleConfigByType(LanguageType::lang_zh_TW);
  ASSERT_NE(traditional, nullptr);
  EXPECT_EQ(traditional->locale, Locale(u"zh", u"TW"));
  EXPECT_EQ(traditional->acceptLanguage, u"zh-TW"_s);
}

TEST(LocaleConfig, DeprecatedCountryCodesAreReadCanonically) {
  EXPECT_EQ(Locale::fromString(u"my_BU"_s).countryCode(), u"MM"_s);
  EXPECT_EQ(Locale::fromString(u"fr_ZR"_s).countryCode(), u"CD"_s);
}

TEST(LocaleConfig, PickerListsFollowSystemThenTheRowsInTableOrder) {
  QStringList labels;
  QList<LanguageType> types;
  for (const LanguagePickerItem& item : languagePickerItems(app_localizations_tables::en())) {
    labels << item.label;
    types << item.type;
  }
  EXPECT_EQ(labels, (QStringList{u"Follow system"_s, u"简体中文"_s, u"繁體中文"_s, u"English"_s, u"한국어"_s,
                                 u"ไทย"_s, u"Tiếng Việt"_s, u"日本語"_s, u"Bahasa Indonesia"_s}));
  EXPECT_EQ(types.first(), LanguageType::lang_follow_system);
  EXPECT_EQ(types.last(), LanguageType::lang_id_ID);
  EXPECT_EQ(languagePickerItems(app_localizations_tables::zh()).first().label, u"跟随系统"_s);
}

TEST(LocaleConfig, MultiLanguageRecordsReadTheRowsBackEndName) {
  const QVariantMap full{{u"zh_cn"_s, u"简"_s}, {u"zh_tw"_s, u"繁"_s}, {u"en"_s, u"En"_s}};
  EXPECT_EQ(multiLanguageText(full, Locale(u"zh", u"TW")), u"繁"_s);
  EXPECT_EQ(multiLanguageText(full, Locale(u"zh", u"HK")), u"简"_s);
  EXPECT_EQ(multiLanguageText(full, Locale(u"ko")), u"En"_s);
  EXPECT_EQ(multiLanguageText(full, Locale(u"fr")), u"En"_s);
  EXPECT_EQ(multiLanguageText({{u"zh_tw"_s, QString()}, {u"en"_s, u"En"_s}}, Locale(u"zh", u"TW")), u"En"_s);
  EXPECT_EQ(multiLanguageText({{u"zh_cn"_s, u"简"_s}}, Locale(u"ja")), QString());
  EXPECT_EQ(multiLanguageText({}, Locale(u"zh")), QString());
}

}  // namespace
