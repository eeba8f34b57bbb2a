/*
 * Forwards a new verification code to the service, or drops it without queue or retry when RPC is
 * down.
 */
#include "vcode_refreshing_rule.h"

#include "home_fastcode_view_model.h"

void VcodeRefreshingRules::refreshVcode(const QString& code) {
  auto& services = HomeFastcodeServices::instance();
  if (!services.rpcConnected()) return;
  services.refreshDeviceVerifyCode(code);
}
