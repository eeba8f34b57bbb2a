// The host store cache's settings over the engine's remote-control settings.

#include "host_store_manager_services.h"
#include "vn_rc_config.h"
#include "config_rpc/vn_rc_config_rpc.h"

namespace {

class RcConfigHostStoreSettings final : public IHostStoreSettings {
 public:
  std::optional<bool> remoteSettingRecovery() override {
    return VNRcConfig::share()->boolField(VNRcConfigKeys::remoteControlSettingSyn);
  }
  std::optional<bool> aiReportCloseConfirm() override {
    return VNRcConfig::share()->boolField(VNRcConfigKeys::aiReportCloseConfirm);
  }
  bool setAiReportCloseConfirm(bool value) override {
    return VNRcConfigRpc::share().setAiReportSettingCloseConfirm(value);
  }
  bool setRemoteControlCloseConfirm(bool value) override {
    return VNRcConfigRpc::share().setRemoteControlSettingCloseConfirm(value);
  }
  std::optional<bool> fullScreenControl() override { return VNRcConfig::share()->remoteControlFullScreen(); }
};

}  // namespace

std::shared_ptr<IHostStoreSettings> IHostStoreSettings::fromRcConfig() {
  return std::make_shared<RcConfigHostStoreSettings>();
}
