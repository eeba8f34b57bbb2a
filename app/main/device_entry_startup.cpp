#include "device_entry_startup.h"

#include "add_device_icon_widget.h"
#include "build_land_space_services.h"
#include "device_search_list_widget.h"
#include "top_bar_services.h"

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
}
