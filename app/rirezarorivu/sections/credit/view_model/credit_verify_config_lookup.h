#pragma once

#include <memory>

class VNRcConfigModel;
class VnrcVerifyConfig;

// How the authorisation screens reach the verification settings: the remote-control settings
// view model of the engine's view-model registry. Both answer none where no such view model is
// registered (a sub-window's engine); the screens then edit an in-memory configuration of their own.
namespace CreditVerifyConfigLookup {

VNRcConfigModel* resolveModel();
std::unique_ptr<VnrcVerifyConfig> resolve();

}  // namespace CreditVerifyConfigLookup
