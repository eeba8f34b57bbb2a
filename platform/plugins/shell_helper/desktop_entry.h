#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::plugins::shell_helper {

// What a shortcut starts and how it is labelled.
struct DesktopShortcut {
  QString shortcutPath;
  QString targetPath;
  QString workingDir;
  QString arguments;
  QString iconPath;
  QString description;
};

// One argument of an Exec line, quoted when it holds a reserved character, so that the launcher
// hands it over unchanged.
QString quoteExecArgument(const QString& argument);

// The text of a freedesktop desktop entry for `shortcut`: the arguments text is split as a command
// line is (never run through a shell) and every piece is quoted for Exec. Empty when a value holds
// a control character, which no desktop entry can carry.
QString desktopEntryText(const DesktopShortcut& shortcut);

// The desktop entry's file: the shortcut path with ".lnk" replaced by ".desktop" (or ".desktop"
// added). Writes through a temporary file; false when the text is empty or the write fails.
QString desktopEntryPath(const QString& shortcutPath);
bool writeDesktopEntry(const DesktopShortcut& shortcut);

}  // namespace vn::plugins::shell_helper
