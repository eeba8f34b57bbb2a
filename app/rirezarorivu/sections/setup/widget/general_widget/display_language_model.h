#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "l10n_locale.h"
#include "locale_config.h"

class AppLocalizations;

// One choosable display language: its type, its own name and, for the follow-system entry, a
// label in the current language.
struct LanguageModel {
  vn::sections::LanguageType languageType = vn::sections::LanguageType::lang_zh_CN;
  std::optional<QString> name;
  std::function<QString(const AppLocalizations&)> label;

  // The label when there is one, else the own name, else "".
  QString shownText(const AppLocalizations& texts) const;
};

// The nine entries in the order they are offered: following the system, then the locale table's
// rows. Built afresh on each call.
QList<LanguageModel> getLanguagesList();

// What the current language is, as the controller's state gives it.
struct LanguageState {
  bool followSystem = false;
  std::optional<vn::l10n::Locale> locale;
};
// Following the system: the first entry; else the row of the locale ("zh" when none), and
// Simplified Chinese when no row matches.
LanguageModel getCurrentLanguage(const LanguageState& state);
// The same for the engine's locale controller.
LanguageModel getCurrentLanguage();
