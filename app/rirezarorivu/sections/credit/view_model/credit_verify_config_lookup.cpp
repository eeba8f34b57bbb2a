/*
 * Builds a verify config on the VNRcConfigModel found in the provider scope, and returns null when
 * there is none, which callers must check.
 */
#include "credit_verify_config_lookup.h"

#include "provider_scope.h"
#include "vnrc_config_model.h"
#include "vnrc_verify_config.h"

namespace CreditVerifyConfigLookup {

VNRcConfigModel* resolveModel() { return ProviderScope::maybeRead<VNRcConfigModel>(); }

std::unique_ptr<VnrcVerifyConfig> resolve() {
  VNRcConfigModel* model = resolveModel();
  if (model == nullptr) return nullptr;
  return std::make_unique<VnrcVerifyConfig>(*model);
}

}  // namespace CreditVerifyConfigLookup
