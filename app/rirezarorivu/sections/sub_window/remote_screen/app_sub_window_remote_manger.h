#pragma once

#include <QtCore/QString>

// The session-window side of a tab's model: changes made on a tab are kept in this engine's
// registry and mirrored into the main window's.
class AppSubWindowRemoteManger final {
 public:
  AppSubWindowRemoteManger() = delete;

  static void updateKeyCodeSignalColor(const QString& keyCode, bool signalIsHighLight);
  // The system-account name and password typed on a tab's connect screen (two empty texts when
  // its login form is reset). They travel only to the main window, never into a log line.
  static void updateKeyCodeNamePwd(const QString& keyCode, const QString& controlUserName,
                                   const QString& controlUserPwd);
};
