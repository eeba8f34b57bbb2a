/*
 * Picks the text table for a caller: that of the current scope or of the widget's scope, and the
 * zh table where there is none.
 */
#include "l10n.h"

#include "app_localizations_delegate.h"
#include "localization_scope.h"

const AppLocalizations& l10n() {
  const LocalizationScope* scope = LocalizationScope::current();
  return scope != nullptr ? scope->localizations() : app_localizations_tables::zh();
}

const AppLocalizations& getLocalizations(const QWidget* widget) {
  const AppLocalizations* table = AppLocalizations::of(widget);
  return table != nullptr ? *table : app_localizations_tables::zh();
}

const AppLocalizations& l10nZh() { return app_localizations_tables::zh(); }
