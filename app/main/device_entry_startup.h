#pragma once

// Points the top bar's add-icon slot at the device page's add icon.
void installDeviceEntryServices();
