#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "desktop_display_readers.h"

// The stored form of a display setting: `RDisplaySettingItem` is the core bridge's copy of one
// display mode, and the host store keeps the chosen one per host as this JSON text.

// {"width", "height", "color", "hiDPI", "origin", "isSplitScreen", "screenIndex", "channelId"},
// in that order; "hiDPI" is 1 for a HiDPI (doubled) mode, else 0.
QByteArray displaySettingToJson(const RDisplaySettingItem& item);
// Reads that text tolerantly; a text that is not a JSON object gives a new item.
RDisplaySettingItem displaySettingFromJson(const QString& text);
