#include "language_utils.h"

#include "app_localizations.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "language_text.h"
#include "locale_config.h"

QString LanguageUtils::getLanguageText(const QWidget* context, const QVariantMap& languageText) {
  const vn::l10n::Locale locale = vn::l10n::Locale::fromString(getLocalizations(context).localeName());
  return vn::sections::multiLanguageText(languageText, locale);
}

QString LanguageUtils::getLanguageText(const QWidget* context, const LanguageText& languageText) {
  return getLanguageText(context, languageText.toVariantMap());
}
