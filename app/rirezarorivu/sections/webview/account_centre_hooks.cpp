#include "account_centre_hooks.h"

#include "pending.h"

using namespace Qt::Literals::StringLiterals;

namespace {

AccountCentreHooks productHooks() {
  AccountCentreHooks hooks;
  // The account centre installs its ticket helper at start-up; an engine without it opens nothing.
  hooks.openCustomerTicket = [](QWidget*, std::shared_ptr<WebViewController>) {};
  hooks.openVornshopInAppPage = [](QWidget*, const QString&, bool) {
    vn::Pending::reached(u"AccountCentreHooks.openVornshopInAppPage"_s);
  };
  return hooks;
}

}  // namespace

AccountCentreHooks& AccountCentreHooks::instance() {
  static AccountCentreHooks hooks = productHooks();
  return hooks;
}

void AccountCentreHooks::reset() { instance() = productHooks(); }
