#include "device_entry_startup.h"

#include "add_device_icon_widget.h"
#include "build_land_space_services.h"
#include "detect_bootstick_dialog.h"
#include "device_base_info_widget.h"
#include "device_search_list_widget.h"
#include "host_wakeup_services.h"
#include "my_download_file_manager_page.h"
#include "plug_item_widget.h"
#include "plugin_view_model_extension.h"
#include "plugins_widget.h"
#include "plugins_device_takeover_widget.h"
#include "single_device_services.h"
#include "top_bar_services.h"
#include "vn_host.h"
#include "wakeup_switch_widget.h"

namespace {

// The feature lists and tiles of the connect screens behind the host views, the W7 address of the
// host header and the feature panel the socket switch pushes.
void installFeatureLists() {
  SingleDeviceServices& single = SingleDeviceServices::hooks();
  single.supportPluginList = [](const VNHost& host) {
    return PluginViewModelExtension::getSupportPluginList(host, &host);
  };
  single.extendScreenItem = [](const VNHost& host) {
    return PluginViewModelExtension::getExtendScreenPluginItemModel(host, true);
  };
  single.pluginList = [](const VNHost& host, bool withControl) {
    return PluginViewModelExtension::getPluginList(host, nullptr, withControl);
  };
  single.desktopTile = [](QWidget* parent, const PluginItemModel& item, bool dimmed,
                          std::function<void()> onTap) -> QWidget* {
    return new DesktopPlugItemWidget({.itemModel = item,
                                      .onTap = [onTap = std::move(onTap)](const PluginItemModel&) {
                                        if (onTap) onTap();
                                      },
                                      .isBlurred = dimmed},
                                     parent);
  };
  single.plugTile = [](QWidget* parent, const PluginItemModel& item, bool running,
                       std::function<void()> onTap) -> QWidget* {
    return new PlugItemWidget({.itemModel = item,
                               .onTap = [onTap = std::move(onTap)](const PluginItemModel&) {
                                 if (onTap) onTap();
                               },
                               .isExtendScreenNow = running},
                              parent);
  };
  DeviceBaseInfoWidget::hooks().pexaW7Ip = [](const VNHost& host) { return PluginViewModelExtension::getPexaW7Ip(host); };
  WakeupSwitchWidget::pluginsPanelBuilder() = [](QWidget* parent, std::shared_ptr<VNHost> host, bool fullPage) -> QWidget* {
    PluginsWidget::Options options;
    options.host = std::move(host);
    options.isPushedPage = true;
    auto* panel = new PluginsWidget(std::move(options), parent);
    if (!fullPage) panel->setFixedWidth(300);
    return panel;
  };
}

}  // namespace

void installDeviceEntryServices() {
  installFeatureLists();
  // The icon finds the host list view model in the engine's provider scope when a device is added.
  TopBarServices::hooks().addDeviceIcon = [](QWidget* parent) -> QWidget* {
    return new AddDeviceIconWidget(nullptr, PopMenuPosition::rightBottom, 0, 0, parent);
  };
  // The top bar's search box opens the host search panel as its one overlay entry.
  BuildLandSpaceServices::hooks().searchList = [](bool showSwitch, std::function<void()> close,
                                                  QWidget* parent) -> QWidget* {
    return new DeviceSearchListWidget(showSwitch, std::move(close), parent);
  };
  // The signed-in user's panel opens the downloads manager in its place; back returns to the panel.
  BuildLandSpaceServices::hooks().downloadPage = [](std::function<void()> onBack, QWidget* parent) -> QWidget* {
    return new MyDownloadFileManagerPage(std::move(onBack), true, parent);
  };
  // A controlled host's last screen image carries the take-over bar.
  SingleDeviceServices::hooks().takeoverBar = [](QWidget* parent, const std::shared_ptr<VNHost>& host) -> QWidget* {
    return new DeviceTakeoverWidget(host, parent);
  };
  // The wake-up panel's new search for a power-on stick waits in the detection dialog.
  HostWakeupServices services;
  services.showDetectBootStickDialog = [](QPointer<QWidget> context) {
    if (context) DetectBootStickWidget::showDetectBootStickDialog(context);
  };
  HostWakeupServices::install(std::move(services));
}
