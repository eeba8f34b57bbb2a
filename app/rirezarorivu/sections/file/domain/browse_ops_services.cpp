#include "browse_ops.h"

#include <memory>

#include "config_module.h"
#include "sub_window_store.h"
#include "vn_window_info.h"

BrowseOpsServices BrowseOpsServices::defaults() {
  BrowseOpsServices services;
  services.getCommonConfig = []() -> QCoro::Task<std::optional<UserConfigPayload>> {
    QCoro::Task<std::optional<UserConfigPayload>> asking = SubWindowStore::share().getUserConfig({ModuleName::common});
    std::optional<UserConfigPayload> payload = co_await std::move(asking);
    co_return payload;
  };
  // Saved without waiting: the choice already shows, a failed save is tried again at the next one.
  services.saveCommonConfig = [](const CommonModuleConfig& config) {
    [](QList<ConfigModule> modules) -> QCoro::Task<> {
      QCoro::Task<bool> saving = SubWindowStore::share().setUserConfig(std::move(modules));
      co_await std::move(saving);
    }({ConfigModule(std::make_shared<CommonModuleConfig>(config), ConfigModuleType::user)});
  };
  services.userId = [] { return VNWindowInfo::share().userId; };
  return services;
}
