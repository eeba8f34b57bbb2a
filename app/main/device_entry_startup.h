#pragma once

// Points the top bar's add-icon slot at the device page's add icon and its search slot at the
// host search panel.
void installDeviceEntryServices();
