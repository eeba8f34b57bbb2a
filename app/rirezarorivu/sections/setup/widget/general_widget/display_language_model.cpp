/*
 * Turns a locale state into the language entry to show. getLanguagesList() puts the follow-system
 * entry ahead of the locale table's rows, and getCurrentLanguage() picks from such a fresh list,
 * relying on that order.
 */
#include "display_language_model.h"

#include "app_localizations.h"
#include "locale_settings_controller.h"

using namespace Qt::Literals::StringLiterals;
using vn::sections::LanguageType;

QString LanguageModel::shownText(const AppLocalizations& texts) const {
  if (label) return label(texts);
  return name.value_or(QString());
}

QList<LanguageModel> getLanguagesList() {
  QList<LanguageModel> list;
  list << LanguageModel{LanguageType::lang_follow_system, std::nullopt,
                        [](const AppLocalizations& texts) { return texts.themeSystem(); }};
  for (const vn::sections::LocaleConfig& row : vn::sections::localeConfigs()) {
    // The empty label makes shownText() fall through to the row's own name, whatever language the
    // interface is in.
    list << LanguageModel{row.languageType, row.displayName, {}};
  }
  return list;
}

LanguageModel getCurrentLanguage(const LanguageState& state) {
  const QList<LanguageModel> list = getLanguagesList();
  if (state.followSystem) return list.first();
  const vn::l10n::Locale locale = state.locale.value_or(vn::l10n::Locale(u"zh"_s));
  const vn::sections::LocaleConfig* row = vn::sections::findLocaleConfig(locale);
  // A locale without a row becomes lang_zh_CN here, so the search below compares types only.
  const LanguageType type = row != nullptr ? row->languageType : LanguageType::lang_zh_CN;
  for (const LanguageModel& entry : list) {
    if (entry.languageType == type) return entry;
  }
  // Index 0 is the follow-system entry, so index 1 is the first table row; the table must have at
  // least one.
  return list[1];
}

LanguageModel getCurrentLanguage() {
  const LocaleSettingsController& controller = LocaleSettingsController::instance();
  return getCurrentLanguage({controller.isFollowSystem(), controller.currentLocaleIfSet()});
}
