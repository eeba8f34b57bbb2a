#include "partner_product_startup.h"

#include <optional>

#include "account_services.h"
#include "app_helper.h"
#include "common_module_config.h"
#include "fnc_view_model.h"
#include "home_services.h"
#include "pexa_plugin_notify_handler.h"
#include "qfl_network_view_model.h"
#include "vn_user_config_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installPartnerProductSteps() {
  AccountServices& account = AccountServices::hooks();
  account.resetPartnerAccountState = [] {
    QflNetworkViewModel::share().resetAccountState();
    FncViewModel::share().resetAccountState();
  };
  account.syncUserConfigToViewModels = [] {
    AppHelper::startDetached(
        []() -> QCoro::Task<> {
          const std::optional<CommonModuleConfig> config = co_await VNUserConfigMgr::share().loadCommonModuleConfig();
          QflNetworkViewModel::share().syncHasEverEnabledFromUserConfig(config);
          FncViewModel::share().syncHasEverEnabledFromUserConfig(config);
        }(),
        u"[partner_product_startup] [syncUserConfigToViewModels] failed: "_s);
  };
  // The home page hands message 1263 over as [message id, the message's arguments...].
  HomeServices::setNamedItemsHandler(u"PexaPluginNotifyHandler.onPexaPluginNotifyMethod"_s,
                                     [](const QVariantList& items) {
                                       PexaPluginNotifyHandler::onPexaPluginNotifyMethod(items.value(0).toInt(),
                                                                                         QVariant(items.mid(1)));
                                     });
}

}  // namespace vn::app
