#include "client_bind_environment.h"

#include "service_config_file.h"
#include "vn_rpcclient_mgr.h"

namespace {

class RpcClientBindService final : public IClientBindService {
 public:
  bool isConnect() override { return VNRpcclientMgr::share().isConnect(); }
  QString getConfig(const QString& key, const QString& section,
                    const QString& defaultValue) override {
    return getConfigFromService(key, section, defaultValue);
  }
  void setConfig(const QString& key, const QString& section, const QString& value) override {
    setConfigToService(key, section, value);
  }
  bool logoutNodisconnectplugin() override {
    return VNRpcclientMgr::share().logoutNodisconnectplugin();
  }
  bool loginWithConfig() override { return VNRpcclientMgr::share().loginWithConfig(); }
};

}  // namespace

std::shared_ptr<IClientBindService> makeRpcClientBindService() {
  return std::make_shared<RpcClientBindService>();
}
