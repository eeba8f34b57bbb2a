#pragma once

#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <optional>

class VNCoreLinkControlDesktopInterface;

// The app's copy of one display mode of a remote screen. Only the first four fields come from
// the core's record; the session fills in the rest.
struct RDisplaySettingItem {
  int width = 0;
  int height = 0;
  int colour = 0;
  bool highDpi = false;
  bool origin = false;
  bool splitScreen = false;
  int screenIndex = 0;
  int channelId = 0;

  friend bool operator==(const RDisplaySettingItem&, const RDisplaySettingItem&) = default;
};

namespace vn::core_link {

// The display modes of the channel's remote screen: every mode copied, then the core's list given
// back. No value while the core has no list (a null address, never given back); an empty list
// for a count of 0 (given back like any other).
std::optional<QList<RDisplaySettingItem>> readDisplaySettings(
    VNCoreLinkControlDesktopInterface& binding, qint64 pluginId, qint64 channelId);

// The mode the channel's remote screen uses now, copied and then given back; no value for a null
// address.
std::optional<RDisplaySettingItem> readCurrentDisplaySetting(
    VNCoreLinkControlDesktopInterface& binding, qint64 pluginId, qint64 channelId);

// A status text of the core as a map. No value for a null address or a text that is not one JSON
// object (the failure is printed to the console). The text stays the core's.
std::optional<QVariantMap> readStatusText(const char* text);

}  // namespace vn::core_link
