#include "account_centre_hooks.h"

using namespace Qt::Literals::StringLiterals;

namespace {

AccountCentreHooks productHooks() {
  AccountCentreHooks hooks;
  // The account centre installs its ticket helper and its in-app shop page at start-up; an engine
  // without them opens nothing.
  hooks.openCustomerTicket = [](QWidget*, std::shared_ptr<WebViewController>) {};
  hooks.openVornshopInAppPage = [](QWidget*, const QString&, bool) {};
  return hooks;
}

}  // namespace

AccountCentreHooks& AccountCentreHooks::instance() {
  static AccountCentreHooks hooks = productHooks();
  return hooks;
}

void AccountCentreHooks::reset() { instance() = productHooks(); }
