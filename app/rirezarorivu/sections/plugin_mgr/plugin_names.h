#pragma once

#include <QtCore/QString>

#include "plugin_type.h"

namespace vn::plugin_mgr {

// The feature name the connect handshake sends to the back end.
QString wireName(PluginType type);
// The plug-in name inside an address list entry; differs from the wire name for some features.
QString addressPluginName(PluginType type);
// Features that occupy a tab of the session window.
bool isTabPlugin(PluginType type);

}  // namespace vn::plugin_mgr
