#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

// What the classic client handed over when the user switched to this app ("finalLoginName" in
// the accounts folder); none until the sync read it.
class SwitchAppConfig final {
 public:
  static std::optional<QJsonObject>& instance();
  // True only for the boolean true.
  static bool isAutoLogin();
  // The classic client's "theme" as text; none when absent.
  static std::optional<QString> theme();
};

// Takes the classic client's theme after a version switch.
class SwitchappSyncdata final {
 public:
  SwitchappSyncdata() = delete;

  static QString handOverFilePath();
  // Reads the hand-over file, keeps its map, writes the theme to "pexa_theme_key" and deletes the
  // file unless the auto sign-in still needs it. False when there is no file or on any error (the
  // file then stays).
  static QCoro::Task<bool> syncConfigData();
  // {"theme_mode": <mode index>, "default_theme_mode": 0}. The classic client's theme "0" is its
  // dark look, the default look of this app too, so it maps to dark (1); any other value to
  // light (0).
  static QJsonObject toJson();
};
