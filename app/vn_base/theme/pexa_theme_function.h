#pragma once

#include <qcoro/qcorotask.h>

#include "pexa_theme_extension.h"

class QWidget;
class ThemeModeValue;

// The theme operations on a widget: each goes to the nearest PexaTheme above it (PexaTheme::of,
// which throws PexaThemeError when there is none).
namespace PexaThemeFunction {

// The palette object of the look in effect above `widget`. Read it when painting; the reference
// stays valid as long as that theme holder lives.
const PexaThemeExtension& theme(const QWidget* widget);
// The palette object of the engine's root theme (PexaTheme::current()); without one, that of the
// main-window look for PexaThemeConfig's current mode. For code with no widget at hand.
const PexaThemeExtension& currentTheme();

ThemeModeValue& modeChangeNotifier(const QWidget* widget);
QCoro::Task<bool> setLight(const QWidget* widget);
QCoro::Task<bool> setDark(const QWidget* widget);
QCoro::Task<bool> setSystem(const QWidget* widget);

}  // namespace PexaThemeFunction
