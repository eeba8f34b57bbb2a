#include "partner_product_startup.h"

#include <optional>

#include "account_services.h"
#include "app_helper.h"
#include "common_module_config.h"
#include "device_detail_widget.h"
#include "fnc_view_model.h"
#include "home_services.h"
#include "pexa_plugin_notify_handler.h"
#include "pexa_product_entry_row_widget.h"
#include "plugins_widget.h"
#include "qfl_network_view_model.h"
#include "single_device_services.h"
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
  // The partner products' tiles in the single-host view and the feature panel, and this PC's rows.
  SingleDeviceServices& single = SingleDeviceServices::hooks();
  single.canShowProducts = [](const VNHost& host) { return PexaProductEntryRowWidget::canShowOnHost(host); };
  single.productTiles = [](QWidget* parent, const std::shared_ptr<VNHost>& host) {
    return PexaProductEntryRowWidget::buildGridItems(parent, host);
  };
  PluginsWidgetServices::hooks().productTiles = [](QWidget* parent, const std::shared_ptr<VNHost>& host) {
    return PexaProductEntryRowWidget::buildGridItems(parent, host);
  };
  SelfDeviceDetailWidget::hooks().productLocalEntrySection = [](std::shared_ptr<VNHost> host, QWidget* parent) -> QWidget* {
    return new PexaProductLocalEntrySection(std::move(host), parent);
  };
  // The home page hands message 1263 over as [message id, the message's arguments...].
  HomeServices::setNamedItemsHandler(u"PexaPluginNotifyHandler.onPexaPluginNotifyMethod"_s,
                                     [](const QVariantList& items) {
                                       PexaPluginNotifyHandler::onPexaPluginNotifyMethod(items.value(0).toInt(),
                                                                                         QVariant(items.mid(1)));
                                     });
}

}  // namespace vn::app
