#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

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

// Frame rate, stored by its number of frames per second.
int fpsNumber(FPSType fps);
// The member of that number, none when no member has it.
std::optional<FPSType> fpsFromNumber(qint64 number);
// Not offered for a cross-border connection.
bool crossBorderLimited(FPSType fps);
// Its number followed directly by the text "rdMenuFps".
QString fpsLabel(FPSType fps);

// A clarity's preset size in pixels and its short quality text ("480P" ... "8K").
int clarityWidth(Clarity clarity);
int clarityHeight(Clarity clarity);
QString clarityMode(Clarity clarity);
bool crossBorderLimited(Clarity clarity);
// The menu label; the empty text for no member.
QString clarityLabel(std::optional<Clarity> clarity);

// The desktop mode's own name, chosen by its number; any number but 1, 3, 4, 5 names the smart mode.
QString desktopModeNameSelf(DesktopMode mode);
// The render mode's name of a number: 1 d3D, 2 software, any other the smart choice.
QString renderModeName(qint64 number);
QString renderModeLabel(RenderMode mode);

// Mouse mode, stored by number: 1 is the pointer, every other number touch.
int mouseModeNumber(MouseMode mode);

// Rotation, stored by number (equal to the index); none for another number.
std::optional<BoxRotation> boxRotationFromNumber(qint64 number);

QString performanceModeLabel(PerformanceMode mode);
// Only the high-performance mode has one.
std::optional<QString> performanceModeToolTips(PerformanceMode mode);

// The lists the menus offer, each a new list.
QList<FPSType> fpsTypeList();
// Every clarity but `normal` and `sd`.
QList<Clarity> clarityList();
QList<DesktopMode> desktopModeList();
QList<RenderMode> renderModeList();
QList<PerformanceMode> performanceModeList();
QList<DesktopResolutionType> desktopResolutionTypeList();
QList<MobileImageQuality> mobileImageQualityList();
QList<BoxRotation> boxRotationList();
QList<MouseMode> mouseModeList();

// The two texts of the single-screen status: its display name and its analytics name.
QString screenShowStatusName(ScreenShowStatus status);
QString screenShowStatusEventName(ScreenShowStatus status);

// "DesktopMode.game" and so on: the enumeration's name, a point and the member's name.
QString toString(DesktopMode mode);
QString toString(RenderMode mode);
QString toString(DesktopResolutionType type);
QString toString(FPSType fps);
QString toString(Clarity clarity);
QString toString(PerformanceMode mode);
