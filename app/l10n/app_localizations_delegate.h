#pragma once

#include <stdexcept>

#include "app_localizations.h"
#include "l10n_locale.h"

// The loader the text scope asks for the table of its locale.
class AppLocalizationsDelegate final {
 public:
  constexpr AppLocalizationsDelegate() = default;

  // The canonical language is one of en, id, ja, ko, th, vi, zh (the country does not matter).
  bool isSupported(const vn::l10n::Locale& locale) const;
  // The table of a supported locale; never waits.
  const AppLocalizations& load(const vn::l10n::Locale& locale) const;
  // A new table comes only from a change of locale.
  bool shouldReload(const AppLocalizationsDelegate& /*old*/) const { return false; }
};

// Raised for a locale whose language has no table; the text scope never asks for one, because it
// resolves its locale against the supported ones first.
class UnsupportedLocaleError final : public std::runtime_error {
 public:
  explicit UnsupportedLocaleError(const vn::l10n::Locale& locale);
};

// The table for a locale: zh with country TW the Traditional one, else the table of its canonical
// language ("in" reads "id"; zh with any other country the Simplified one). Raises
// UnsupportedLocaleError for any other language.
const AppLocalizations& lookupAppLocalizations(const vn::l10n::Locale& locale);

// One table per language for the whole process. Tables hold nothing but constant texts and their
// name, so every caller can share them, and a reference stays valid across changes of language.
namespace app_localizations_tables {
const AppLocalizations& en();
const AppLocalizations& id();
const AppLocalizations& ja();
const AppLocalizations& ko();
const AppLocalizations& th();
const AppLocalizations& vi();
const AppLocalizations& zh();
const AppLocalizations& zhTw();
}  // namespace app_localizations_tables
