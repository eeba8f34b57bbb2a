#pragma once

#include <QtCore/QObject>

#include <optional>

#include <qcoro/qcorotask.h>

#include "pexa_theme_mode.h"

// The main window's start-up notifier: the stored theme mode, loaded once before the window's
// content is built. Empty until load() ends; later mode changes do not reach it.
class ThemeModeNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit ThemeModeNotifier(QObject* parent = nullptr) : QObject(parent) {}

  std::optional<PexaThemeMode> mode() const { return _mode; }
  // The stored mode (dark when nothing usable is stored), logged, then told.
  QCoro::Task<> load();

 Q_SIGNALS:
  void changed();

 private:
  std::optional<PexaThemeMode> _mode;
};
