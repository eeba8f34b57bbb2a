#pragma once

#include <QtCore/QObject>

#include "pexa_theme_mode.h"

// A theme mode that tells its listeners when it changes (the manager's mode-change notifier).
class ThemeModeValue final : public QObject {
  Q_OBJECT

 public:
  explicit ThemeModeValue(PexaThemeMode value, QObject* parent = nullptr) : QObject(parent), _value(value) {}

  PexaThemeMode value() const { return _value; }
  void setValue(PexaThemeMode value) {
    if (_value == value) return;
    _value = value;
    Q_EMIT changed(value);
  }

 Q_SIGNALS:
  void changed(PexaThemeMode value);

 private:
  PexaThemeMode _value;
};
