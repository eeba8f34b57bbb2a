#pragma once

#include <QtCore/QString>

// The enumerations themselves are the saved template's, so a session and a template never disagree.
// Reached by its path: that library's folder also holds an "ordered_json.h" that would shadow the
// tool library's one for everything built here.
#include "../../../../vn_core/user_config/desktop_setting_enums.h"

// The remote-desktop setting enumerations that are stored by their numbers. Members are in index
// order; a number read from storage that names no member falls back as each reader says.

// Desktop mode; numbers are not the indexes.
// 1 game, 2 intellect, 3 realColor, 4 speed, 5 quality.
int desktopModeNumber(DesktopMode mode);
// Any other number is `intellect`.
DesktopMode desktopModeFromNumber(qint64 number);

// 0 intellect, 1 d3D, 2 software.
int renderModeNumber(RenderMode mode);
// Any other number is `intellect`.
RenderMode renderModeFromNumber(qint64 number);

// Fit mode, stored by index: `origin` keeps the remote resolution, `auto_` fits to the window.
int desktopResolutionTypeIndex(DesktopResolutionType type);
// Only 0 is `origin`; every other index is `auto_`.
DesktopResolutionType desktopResolutionTypeFromIndex(qint64 index);

// "DesktopMode.game" and so on: the enumeration's name, a point and the member's name.
QString toString(DesktopMode mode);
QString toString(RenderMode mode);
QString toString(DesktopResolutionType type);
