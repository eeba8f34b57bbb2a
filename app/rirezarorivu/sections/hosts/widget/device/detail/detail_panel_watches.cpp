#include "detail_panel_watches.h"

#include "host_data_source.h"
#include "vn_host_mgr.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"

namespace detail_panel_watches {

namespace {

class ConfigWatch final : public IVNRcConfigListener {
 public:
  explicit ConfigWatch(std::function<void()> changed) : _changed(std::move(changed)) {}
  void callbackVNRcConfigChange(VNRcConfig& /*config*/, VNRcConfigKeys /*key*/) override {
    if (_changed) _changed();
  }

 private:
  std::function<void()> _changed;
};

class HostListWatch final : public IHostMgrListener {
 public:
  explicit HostListWatch(std::function<void()> changed) : _changed(std::move(changed)) {}
  void hostMgrRemotesDidChanged() override {
    if (_changed) _changed();
  }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& /*host*/) override {
    if (_changed) _changed();
  }

 private:
  std::function<void()> _changed;
};

}  // namespace

std::shared_ptr<void> watchConfig(std::function<void()> changed) {
  auto watch = std::make_shared<ConfigWatch>(std::move(changed));
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->addListener(watch);
  return watch;
}

std::shared_ptr<void> watchHostList(std::function<void()> changed) {
  auto watch = std::make_shared<HostListWatch>(std::move(changed));
  VNHostMgr::share().addWeakListener(watch);
  return watch;
}

}  // namespace detail_panel_watches
