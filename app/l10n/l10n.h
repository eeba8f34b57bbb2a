#pragma once

class AppLocalizations;
class QWidget;

// The texts of the current language from anywhere: the table of the engine's text scope, or the
// Simplified Chinese table (the build's default language) while no scope exists. The returned
// table lives as long as the process; read texts from it when they are shown, not once.
const AppLocalizations& l10n();
// The same for a widget: the table of the scope above it, else Simplified Chinese.
const AppLocalizations& getLocalizations(const QWidget* widget);
// Always the Simplified Chinese table, whatever the current language (fixed Chinese values such
// as analytics events).
const AppLocalizations& l10nZh();
