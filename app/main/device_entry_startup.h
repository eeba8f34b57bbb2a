#pragma once

// Points the top bar's add-icon slot at the device page's add icon and its search slot at the
// host search panel; a controlled host's preview gets the take-over bar and the wake-up panel the
// power-on stick detection dialog.
void installDeviceEntryServices();
