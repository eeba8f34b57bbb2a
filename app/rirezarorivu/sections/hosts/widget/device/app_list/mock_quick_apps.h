#pragma once

#include <QtCore/QList>

#include "vn_host_quick_app.h"

// The seven placeholder apps a strip shows dimmed while a host has no list of its own: keys
// "app_key_1" to "app_key_7", names "app_name_1" to "app_name_7" and the bundled icons.
QList<VNHostQuickApp> mockQuickApps();
