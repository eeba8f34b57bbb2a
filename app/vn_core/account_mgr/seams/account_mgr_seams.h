#pragma once

// Installs the account manager behind the interfaces the lower layers read the signed-in account
// through (token helpers, request interceptors, service binding, settings, host records, log
// packaging, the service's sign-in record, fallback list, view-model listeners, verification
// screens). Main window engine only: a sub-window has no manager and keeps the defaults that ask
// the main window. Installing twice replaces the first installation.
namespace account_mgr_seams {

void install();
// Puts every default back (tests, exit).
void uninstall();

}  // namespace account_mgr_seams
