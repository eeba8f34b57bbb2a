#include "service_config_port.h"

#include "service_config_file.h"
#include "vn_rpcclient_mgr.h"

namespace {

class LiveServiceConfigPort final : public IServiceConfigPort {
 public:
  QString read(const QString& key, const QString& section, const QString& defaultValue) override {
    return getConfigFromService(key, section, defaultValue);
  }
  bool write(const QString& key, const QString& section, const QString& value) override {
    return setConfigToService(key, section, value);
  }
  bool isConnected() override { return VNRpcclientMgr::share().isConnect(); }
  bool applyGroup(int group) override {
    if (!isConnected()) {
      return false;
    }
    return VNRpcclientMgr::share().updateConfig(group);
  }
  void setAuthMode(bool on) override {
    if (isConnected()) {
      VNRpcclientMgr::share().seAuthMode(on);
    }
  }
  bool isSupported() override { return VNRpcclientMgr::share().supportRpc(); }
  bool unbind(bool clearPasswordData) override {
    return isConnected() && VNRpcclientMgr::share().unbind(clearPasswordData);
  }
  void reloginControled() override {
    if (isConnected()) {
      VNRpcclientMgr::share().reloginControled();
    }
  }
};

std::shared_ptr<IServiceConfigPort>& installedServiceConfigPort() {
  static std::shared_ptr<IServiceConfigPort> port;
  return port;
}

}  // namespace

IServiceConfigPort& serviceConfigPort() {
  static LiveServiceConfigPort live;
  if (const auto& installed = installedServiceConfigPort()) {
    return *installed;
  }
  return live;
}

void installServiceConfigPort(std::shared_ptr<IServiceConfigPort> port) {
  installedServiceConfigPort() = std::move(port);
}
