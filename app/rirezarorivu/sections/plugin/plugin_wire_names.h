#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <optional>

#include "plugin_enums.h"
#include "plugin_type.h"

// The names by which the connect screen sends a feature. The per-feature table is the
// connector's (`vn::plugin_mgr::wireName`); the screen adds the names of a seamless desktop and of
// a file session opened by the flash-transfer window.
namespace plugin_wire_names {

// The feature's wire name; none counts as the remote desktop.
QString featureName(std::optional<PluginType> type);
// "superdesktop" with a seamless path, else "fileflash" for the flash-transfer window, else the
// feature's own name.
QString requestName(std::optional<PluginType> type, const QString& seamlessPath,
                    PluginConnectSourceType sourceType);
// The remote id, a hyphen and the request name.
QString firstLogEventId(const QString& remoteId, const QString& requestName);
// "pluginConnectSourceType" of a window's extra data: 1 (as number or text) is the
// flash-transfer window, anything else unknown.
PluginConnectSourceType sourceTypeOf(const QCborValue& value);

}  // namespace plugin_wire_names
