#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

// A sub-window's current theme-mode name for its web pages: none until the first
// "changeThemeMode" arrives (pages treat none as "light").
class ThemeWebProvider final : public QObject {
  Q_OBJECT

 public:
  explicit ThemeWebProvider(QObject* parent = nullptr) : QObject(parent) {}

  std::optional<QString> themeModeName() const { return _name; }
  void setThemeModeName(const QString& name) {
    _name = name;
    Q_EMIT changed();
  }

 Q_SIGNALS:
  void changed();

 private:
  std::optional<QString> _name;
};
