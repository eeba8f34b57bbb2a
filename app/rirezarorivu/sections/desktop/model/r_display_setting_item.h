#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// One display setting of a remote screen: resolution, colour depth and HiDPI, with the screen and
// channel it belongs to.
struct RDisplaySettingItem {
  qint64 width = 0;
  qint64 height = 0;
  qint64 color = 0;
  // 1 for a HiDPI (doubled) mode.
  qint64 hiDPI = 0;
  bool isSplitScreen = false;
  qint64 screenIndex = 0;
  qint64 channelId = 0;
  // The setting the remote had when the session started.
  bool origin = false;

  // The JSON text of {"width", "height", "color", "hiDPI", "origin", "isSplitScreen",
  // "screenIndex", "channelId"}, in that order.
  QByteArray toJson() const;
  // Reads that text tolerantly; a text that is not a JSON object gives a new item.
  static RDisplaySettingItem fromJson(const QString& text);
  // "RDisplaySettingItem{width: …, height: …, color: …, origin: …, hiDPI: …}".
  QString toString() const;

  // The same resolution and HiDPI; colour, origin, screen and channel do not count.
  bool operator==(const RDisplaySettingItem& other) const {
    return width == other.width && height == other.height && hiDPI == other.hiDPI;
  }
};
