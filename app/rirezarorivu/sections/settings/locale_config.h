#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <array>
#include <optional>

#include "l10n_locale.h"

class AppLocalizations;

namespace vn::sections {

// The languages the user can choose. The order is never stored.
enum class LanguageType {
  lang_follow_system,
  lang_zh_CN,
  lang_en_US,
  lang_zh_TW,
  lang_ko_KR,
  lang_th_TH,
  lang_vi_VN,
  lang_ja_JP,
  lang_id_ID,
};

// One row of the eight-language table, from which the language setting, the back-end headers,
// the localised images and the language picker take their codes.
struct LocaleConfig {
  vn::l10n::Locale locale;
  LanguageType languageType;
  QString displayName;        // the language's own name, shown in the picker
  QString serviceLocaleName;  // "zh_cn", "zh_tw" or "en": back end and multi-language records
  QString requestLanguage;    // language code sent with HTTP requests
  QString acceptLanguage;     // HTTP "Accept-Language"
  QString countryRegion;      // country or region code sent with HTTP requests
  QString assetSubfolder;     // folder of localised images
  const AppLocalizations& (*createLocalizations)();
};

// The eight rows in table order; the order decides ties in the lookups.
const std::array<LocaleConfig, 8>& localeConfigs();

// The row with the locale's language and country (an absent country matches only an absent one),
// else the first row with its language, else none.
const LocaleConfig* findLocaleConfig(const vn::l10n::Locale& locale);
// The row of a language type; none for lang_follow_system.
const LocaleConfig* findLocaleConfigByType(LanguageType type);

// What each consumer reads when the current locale (none: Simplified Chinese) has no row:
// "zh_CN", "zh-CN", "CN" and "zh_cn".
QString requestLanguageFor(const std::optional<vn::l10n::Locale>& current);
QString acceptLanguageFor(const std::optional<vn::l10n::Locale>& current);
QString countryRegionFor(const std::optional<vn::l10n::Locale>& current);
QString serviceLocaleNameFor(const std::optional<vn::l10n::Locale>& current);
// The folder of localised images for a locale, "zh" when it has no row.
QString assetSubfolderFor(const vn::l10n::Locale& locale);
// A multi-language text record ("zh_cn", "zh_tw", "en" -> text) read for a locale: under the row's
// back-end name ("en" without a row), then under "en", then the empty text. An empty text counts
// as missing, since showing it would leave a blank where English exists.
QString multiLanguageText(const QVariantMap& record, const vn::l10n::Locale& locale);

// One entry of the language picker.
struct LanguagePickerItem {
  LanguageType type;
  QString label;
};
// The follow-system entry (labelled with `themeSystem` of `texts`), then the eight rows with their
// own names, in table order.
QList<LanguagePickerItem> languagePickerItems(const AppLocalizations& texts);

}  // namespace vn::sections
