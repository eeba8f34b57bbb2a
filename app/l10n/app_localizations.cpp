#include "app_localizations_delegate.h"

#include "app_localizations_en.h"
#include "app_localizations_id.h"
#include "app_localizations_ja.h"
#include "app_localizations_ko.h"
#include "app_localizations_th.h"
#include "app_localizations_vi.h"
#include "app_localizations_zh.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

const AppLocalizationsDelegate AppLocalizations::delegate{};

const AppLocalizations* AppLocalizations::of(const QWidget* widget) {
  // One scope serves the whole engine, so every widget is inside it once it exists, a widget
  // not yet given a parent (or none at all) too: texts built that way show the current language.
  Q_UNUSED(widget);
  const LocalizationScope* scope = LocalizationScope::current();
  return scope != nullptr ? &scope->localizations() : nullptr;
}

namespace app_localizations_tables {
const AppLocalizations& en() { static const AppLocalizationsEn table; return table; }
const AppLocalizations& id() { static const AppLocalizationsId table; return table; }
const AppLocalizations& ja() { static const AppLocalizationsJa table; return table; }
const AppLocalizations& ko() { static const AppLocalizationsKo table; return table; }
const AppLocalizations& th() { static const AppLocalizationsTh table; return table; }
const AppLocalizations& vi() { static const AppLocalizationsVi table; return table; }
const AppLocalizations& zh() { static const AppLocalizationsZh table; return table; }
const AppLocalizations& zhTw() { static const AppLocalizationsZhTw table; return table; }
}  // namespace app_localizations_tables

namespace {

const AppLocalizations* tableOf(const vn::l10n::Locale& locale) {
  namespace tables = app_localizations_tables;
  const QString language = locale.languageCode();
  if (language == u"zh"_s && locale.countryCode() == u"TW"_s) return &tables::zhTw();
  if (language == u"en"_s) return &tables::en();
  if (language == u"id"_s) return &tables::id();
  if (language == u"ja"_s) return &tables::ja();
  if (language == u"ko"_s) return &tables::ko();
  if (language == u"th"_s) return &tables::th();
  if (language == u"vi"_s) return &tables::vi();
  if (language == u"zh"_s) return &tables::zh();
  return nullptr;
}

std::string unsupportedLocaleMessage(const vn::l10n::Locale& locale) {
  return QString(u"AppLocalizations.delegate failed to load unsupported locale \""_s + locale.toString() +
          u"\". This is likely an issue with the localizations generation tool. Please file an issue "
          u"with the catalogue's maintainers, and include a sample that shows the fault together "
          u"with the generator's configuration (the area tables under app/l10n/tables)."_s)
      .toStdString();
}

}  // namespace

UnsupportedLocaleError::UnsupportedLocaleError(const vn::l10n::Locale& locale)
    : std::runtime_error(unsupportedLocaleMessage(locale)) {}

const AppLocalizations& lookupAppLocalizations(const vn::l10n::Locale& locale) {
  if (const AppLocalizations* table = tableOf(locale)) return *table;
  throw UnsupportedLocaleError(locale);
}

bool AppLocalizationsDelegate::isSupported(const vn::l10n::Locale& locale) const {
  static const QStringList kLanguages = {u"en"_s, u"id"_s, u"ja"_s, u"ko"_s, u"th"_s, u"vi"_s, u"zh"_s};
  return kLanguages.contains(locale.languageCode());
}

const AppLocalizations& AppLocalizationsDelegate::load(const vn::l10n::Locale& locale) const {
  return lookupAppLocalizations(locale);
}
