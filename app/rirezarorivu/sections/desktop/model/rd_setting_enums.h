#pragma once

#include <QtCore/QString>

// The remote-desktop setting enumerations that are stored by their numbers. Members are in index
// order; a number read from storage that names no member falls back as each reader says.

// Desktop mode; numbers are not the indexes.
enum class DesktopMode { intellect, game, realColor, speed, quality };
// 1 game, 2 intellect, 3 realColor, 4 speed, 5 quality.
int desktopModeNumber(DesktopMode mode);
// Any other number is `intellect`.
DesktopMode desktopModeFromNumber(qint64 number);

enum class RenderMode { intellect, d3D, software };
// 0 intellect, 1 d3D, 2 software.
int renderModeNumber(RenderMode mode);
// Any other number is `intellect`.
RenderMode renderModeFromNumber(qint64 number);

// Fit mode, stored by index: `origin` keeps the remote resolution, `auto_` fits to the window.
enum class DesktopResolutionType { origin, auto_ };
int desktopResolutionTypeIndex(DesktopResolutionType type);
// Only 0 is `origin`; every other index is `auto_`.
DesktopResolutionType desktopResolutionTypeFromIndex(qint64 index);

// "DesktopMode.game" and so on: the enumeration's name, a point and the member's name.
QString toString(DesktopMode mode);
QString toString(RenderMode mode);
QString toString(DesktopResolutionType type);
