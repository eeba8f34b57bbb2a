#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "icon/pexa_icon_data.h"

class WakeupDeviceItem;

// The picture of a device: a glyph of the coloured device-picture font (or the general icon font
// for devices of the third-party platform), and the SVG asset drawn for that glyph.
namespace hardware_icons {

QString pexaColorWakeupIconsFamily();
PexaIconData hardwareIData(const WakeupDeviceItem& item);
// Whether the device takes the power-strip pictures (its model, or its power-strip flag).
bool isPowerStripBranch(const WakeupDeviceItem& item);
// The picture's path below the app's images ("hardware/h4.svg"); none for a glyph without one.
std::optional<QString> hardwareSvgAsset(const PexaIconData& glyph);
// Every glyph that has a picture.
QList<PexaIconData> hardwareGlyphs();

}  // namespace hardware_icons
