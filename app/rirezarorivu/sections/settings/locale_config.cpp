#include "locale_config.h"

#include "app_localizations.h"
#include "app_localizations_delegate.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;

namespace vn::sections {
namespace {

const LocaleConfig& defaultRow() { return localeConfigs().front(); }

const LocaleConfig& rowOrDefault(const std::optional<Locale>& current) {
  const LocaleConfig* row = findLocaleConfig(current.value_or(Locale(u"zh")));
  return row != nullptr ? *row : defaultRow();
}

}  // namespace

const std::array<LocaleConfig, 8>& localeConfigs() {
  namespace tables = app_localizations_tables;
  static const std::array<LocaleConfig, 8> kRows = {{
      {Locale(u"zh"), LanguageType::lang_zh_CN, u"简体中文"_s, u"zh_cn"_s, u"zh_CN"_s, u"zh-CN"_s, u"CN"_s,
       u"zh"_s, &tables::zh},
      {Locale(u"zh", u"TW"), LanguageType::lang_zh_TW, u"繁體中文"_s, u"zh_tw"_s, u"zh_TW"_s, u"zh-TW"_s,
       u"TW"_s, u"zh_TW"_s, &tables::zhTw},
      {Locale(u"en"), LanguageType::lang_en_US, u"English"_s, u"en"_s, u"en"_s, u"en-US"_s, u"US"_s, u"en"_s,
       &tables::en},
      {Locale(u"ko"), LanguageType::lang_ko_KR, u"한국어"_s, u"en"_s, u"ko"_s, u"ko-KR"_s, u"KR"_s, u"ko"_s,
       &tables::ko},
      {Locale(u"th"), LanguageType::lang_th_TH, u"ไทย"_s, u"en"_s, u"th"_s, u"th-TH"_s, u"TH"_s, u"th"_s,
       &tables::th},
      {Locale(u"vi"), LanguageType::lang_vi_VN, u"Tiếng Việt"_s, u"en"_s, u"vi"_s, u"vi-VN"_s, u"VN"_s, u"vi"_s,
       &tables::vi},
      {Locale(u"ja"), LanguageType::lang_ja_JP, u"日本語"_s, u"en"_s, u"ja"_s, u"ja-JP"_s, u"JP"_s, u"ja"_s,
       &tables::ja},
      {Locale(u"id"), LanguageType::lang_id_ID, u"Bahasa Indonesia"_s, u"en"_s, u"id"_s, u"id-ID"_s, u"ID"_s,
       u"id"_s, &tables::id},
  }};
  return kRows;
}

const LocaleConfig* findLocaleConfig(const Locale& locale) {
  for (const LocaleConfig& row : localeConfigs()) {
    if (row.locale == locale) return &row;
  }
  const QString language = locale.languageCode();
  for (const LocaleConfig& row : localeConfigs()) {
    if (row.locale.languageCode() == language) return &row;
  }
  return nullptr;
}

const LocaleConfig* findLocaleConfigByType(LanguageType type) {
  for (const LocaleConfig& row : localeConfigs()) {
    if (row.languageType == type) return &row;
  }
  return nullptr;
}

QString requestLanguageFor(const std::optional<Locale>& current) { return rowOrDefault(current).requestLanguage; }
QString acceptLanguageFor(const std::optional<Locale>& current) { return rowOrDefault(current).acceptLanguage; }
QString countryRegionFor(const std::optional<Locale>& current) { return rowOrDefault(current).countryRegion; }
QString serviceLocaleNameFor(const std::optional<Locale>& current) {
  return rowOrDefault(current).serviceLocaleName;
}

QString assetSubfolderFor(const Locale& locale) {
  const LocaleConfig* row = findLocaleConfig(locale);
  return row != nullptr ? row->assetSubfolder : u"zh"_s;
}

QString multiLanguageText(const QVariantMap& record, const Locale& locale) {
  const LocaleConfig* row = findLocaleConfig(locale);
  for (const QString& name : {row != nullptr ? row->serviceLocaleName : u"en"_s, u"en"_s}) {
    const QString text = record.value(name).toString();
    if (!text.isEmpty()) return text;
  }
  return {};
}

QList<LanguagePickerItem> languagePickerItems(const AppLocalizations& texts) {
  QList<LanguagePickerItem> items{{LanguageType::lang_follow_system, texts.themeSystem()}};
  for (const LocaleConfig& row : localeConfigs()) items.append({row.languageType, row.displayName});
  return items;
}

}  // namespace vn::sections
