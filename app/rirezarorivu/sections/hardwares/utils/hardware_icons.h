#pragma once

#include <QtCore/QString>

#include <optional>

#include "icon/pexa_icon_data.h"

class WakeupDeviceItem;

// The picture of a device: a glyph of the coloured device-picture font (or the general icon font
// for devices of the third-party platform), and the SVG asset drawn for that glyph.
namespace hardware_icons {

QString pexaColorWakeupIconsFamily();
PexaIconData hardwareIData(const WakeupDeviceItem& item);
// None for a glyph without a picture.
std::optional<QString> hardwareSvgAsset(const PexaIconData& glyph);

}  // namespace hardware_icons
