#include "device_entry_startup.h"

#include "add_device_icon_widget.h"
#include "top_bar_services.h"

void installDeviceEntryServices() {
  // The icon finds the host list view model in the engine's provider scope when a device is added.
  TopBarServices::hooks().addDeviceIcon = [](QWidget* parent) -> QWidget* {
    return new AddDeviceIconWidget(nullptr, PopMenuPosition::rightBottom, 0, 0, parent);
  };
}
