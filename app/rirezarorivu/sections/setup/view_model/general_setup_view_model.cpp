/*
 * Supplies a fixed list whose titles are functions, so each is worded by the localizations passed
 * in later.
 */
#include "general_setup_view_model.h"

#include "app_localizations.h"

QList<AppUpdateMethodModel> GeneralSetupViewModel::getSoftwareUpdateList() {
  return {
      {AppUpdateMethod::auto_, [](const AppLocalizations& l) { return l.autoUpdate(); }},
      {AppUpdateMethod::remind, [](const AppLocalizations& l) { return l.remindUpdate(); }},
  };
}
