#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "pexa_theme_mode.h"

// The main window's stored theme choice: "pexa_theme_key" in the app preferences, the JSON text
// {"theme_mode": index, "default_theme_mode": index}. Sub-windows never read or write it.
struct PexaThemePreferences {
  PexaThemeMode mode = PexaThemeMode::dark;
  // The mode when the preference was first made; kept, consulted by nothing.
  PexaThemeMode defaultMode = PexaThemeMode::dark;

  static QString key();

  QCborMap toJson() const;
  // "theme_mode" absent: dark; "default_theme_mode" absent: the mode. A value that is no number
  // counts as 0. None when an index lies outside 0 to 2: such a record is treated as nothing
  // stored, so the window falls back and writes a sound one.
  static std::optional<PexaThemePreferences> fromJson(const QVariantMap& map);
  // The stored preference; none when nothing usable is stored (missing, empty, not text, not
  // JSON, an index out of range) or the store cannot be read.
  static QCoro::Task<std::optional<PexaThemePreferences>> fromPrefs();
  // Writes toJson() as JSON text. True only when it was written; a write the store refused (not
  // open) is logged as a warning.
  QCoro::Task<bool> save() const;

  bool operator==(const PexaThemePreferences&) const = default;

  // Where reads and writes go: the main window's app preferences unless a test puts its own.
  // With VN_WINDOW_TEST_SEAM=1, VN_TEST_THEME_READ_DELAY_MS holds every read back that long, so
  // screen tests can see the window before the mode is known.
  struct Store {
    std::function<QCoro::Task<QVariant>(QString key, QVariant defaultValue)> read;
    std::function<QCoro::Task<bool>(QString key, QVariant value)> write;
  };
  // An empty store puts the app preferences back.
  static void setStore(Store store);
};
