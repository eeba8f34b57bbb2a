// The common-module operations of VNUserConfigMgr.
#include <memory>

#include "config_module.h"
#include "vn_config_mgr.h"
#include "vn_user_config_mgr.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<std::optional<CommonModuleConfig>> VNUserConfigMgr::loadCommonModuleConfig() {
  QCoro::Task<std::optional<UserConfigPayload>> loading = loadConfigModules({ModuleName::common});
  const std::optional<UserConfigPayload> payload = co_await loading;
  const CommonModuleConfig* config = nullptr;
  if (payload && !payload->configurations.isEmpty()) {
    config = payload->configurations.first().configAs<CommonModuleConfig>();
  }
  _updateUserConfigAndNotify(ModuleName::common, config);
  std::optional<CommonModuleConfig> kept = _commonConfig;
  co_return kept;
}

QCoro::Task<bool> VNUserConfigMgr::setCommonModuleConfigItem(QString key, QCborValue value) {
  QCborMap json = _commonConfig ? _commonConfig->toJson() : QCborMap();
  json.insert(key, value);
  auto next = std::make_shared<CommonModuleConfig>(CommonModuleConfig::fromJson(json));
  QCoro::Task<bool> writing =
      VNConfigMgr::share().setConfig({ConfigModule(next, ConfigModuleType::user)});
  const bool stored = co_await writing;
  if (stored) _commonConfig = *next;
  co_return stored;
}

QCoro::Task<bool> VNUserConfigMgr::setHasEverEnabledFncMapping() {
  return setCommonModuleConfigItem(u"hasEverEnabledFncMapping"_s, true);
}

QCoro::Task<bool> VNUserConfigMgr::setHasEverTrulyCreatedFncMapping() {
  return setCommonModuleConfigItem(u"hasEverTrulyCreatedFncMapping"_s, true);
}

QCoro::Task<bool> VNUserConfigMgr::setHasEverEnabledQflNetwork() {
  return setCommonModuleConfigItem(u"hasEverEnabledQflNetwork"_s, true);
}

QCoro::Task<bool> VNUserConfigMgr::setShowClientApplicationList(bool show) {
  return setCommonModuleConfigItem(u"showClientApplicationList"_s, show);
}

QCoro::Task<bool> VNUserConfigMgr::setHideDesktopWallpaper(bool hide) {
  return setCommonModuleConfigItem(u"hideDesktopWallpaper"_s, hide);
}
