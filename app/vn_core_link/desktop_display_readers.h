#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

class VNCoreLinkControlDesktopInterface;

// The app's copy of one display mode of a remote screen. Only the first four fields come from
// the core's record; the session fills in the rest.
struct RDisplaySettingItem {
  int width = 0;
  int height = 0;
  int color = 0;
  // 1 for a HiDPI (doubled) mode, else 0.
  int hiDPI = 0;
  bool isSplitScreen = false;
  int screenIndex = 0;
  int channelId = 0;
  // The mode the remote had when the session started.
  bool origin = false;

  // One setting is the same as another when width, height and HiDPI agree; colour, origin and
  // where it is shown do not count.
  friend bool operator==(const RDisplaySettingItem& a, const RDisplaySettingItem& b) {
    return a.width == b.width && a.height == b.height && a.hiDPI == b.hiDPI;
  }

  // {"width", "height", "color", "hiDPI", "origin", "isSplitScreen", "screenIndex", "channelId"},
  // in that order.
  QByteArray toJson() const;
  // Reads that text tolerantly; a text that is not a JSON object gives a new item.
  static RDisplaySettingItem fromJson(const QString& text);
  QString toString() const;
  // The larger side in pixels, both doubled for a HiDPI mode.
  int maxPixelSize() const;
};

size_t qHash(const RDisplaySettingItem& item, size_t seed = 0);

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
