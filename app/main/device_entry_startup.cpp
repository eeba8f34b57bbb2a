#include "device_entry_startup.h"

#include "add_device_icon_widget.h"
#include "build_land_space_services.h"
#include "detect_bootstick_dialog.h"
#include "device_search_list_widget.h"
#include "host_wakeup_services.h"
#include "my_download_file_manager_page.h"
#include "plugins_device_takeover_widget.h"
#include "single_device_services.h"
#include "top_bar_services.h"
#include "vn_host.h"

void installDeviceEntryServices() {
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
