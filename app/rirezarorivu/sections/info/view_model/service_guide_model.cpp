/*
 * Looks up the current account on each call and keeps no copy, so a sign-in or sign-out shows at
 * the next read.
 */
#include "service_guide_model.h"

#include <memory>

#include "extension_service_on_vn_account.h"
#include "vn_account.h"
#include "login_account_mgr.h"

QCborMap ServiceGuideModel::serviceGuideMap() {
  if (const std::shared_ptr<VNAccount> account = ILoginAccountMgr::current().currentAccount()) {
    return ExtensionServiceOnVNAccount::serviceGuideMap(*account);
  }
  return ExtensionServiceOnVNAccount::defaultServiceGuideMap();
}
