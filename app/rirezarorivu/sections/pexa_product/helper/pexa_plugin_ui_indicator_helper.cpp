#include "pexa_plugin_ui_indicator_helper.h"

#include "vn_host.h"

namespace {

PexaPluginUiIndicator pexaIndicatorOf(bool enabled, bool working) {
  if (!enabled) return PexaPluginUiIndicator::off;
  return working ? PexaPluginUiIndicator::success : PexaPluginUiIndicator::failed;
}

}  // namespace

PexaPluginUiIndicator PexaPluginUiIndicatorHelper::ofQfl(const VNHost& host) {
  return pexaIndicatorOf(host.isQflPluginEnabled(), host.isQflPluginWorking());
}

PexaPluginUiIndicator PexaPluginUiIndicatorHelper::ofFnc(const VNHost& host) {
  return pexaIndicatorOf(host.isFncPluginEnabled(), host.isFncPluginWorking());
}
