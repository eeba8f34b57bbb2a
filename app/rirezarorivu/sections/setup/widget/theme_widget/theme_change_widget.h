#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include "pexa_theme_mode.h"

class AppLocalizations;
class PexaRadio;

// One theme choice: its mode, its preview and its label.
struct ThemeSetupItemData {
  PexaThemeMode mode = PexaThemeMode::light;
  // The preview picture, drawn for the page's text colour at the given height.
  std::function<QWidget*(const QColor& color, int height, QWidget* parent)> preview;
  std::function<QString(const AppLocalizations&)> label;
};

// The colour-theme block: light and dark side by side, each a preview and a radio. A choice that
// is not the selected one is reported and written to the local service (base/res: "0" dark, "1"
// light); once the service took it, it is told to every open sub-window and applied. A refused
// write is named in a toast and nothing switches. The theme manager keeps the choice itself.
class ThemeChangeWidget final : public QWidget {
  Q_OBJECT

 public:
  // The calls the block makes; tests replace them.
  struct Services {
    std::function<void(const QCborMap& payload, const QString& method)> sendToSubWindows;
    std::function<void(PexaThemeMode mode, const QWidget* context)> applyTheme;
    std::function<bool(const QString& key, const QString& section, const QString& value)> setConfigToService;
    std::function<void(const QString& page, const QString& action, const QString& value)> track;
    std::function<void(QWidget* context, const QString& text)> showToast;

    static Services defaults();
  };

  static QList<ThemeSetupItemData> items();

  // `app`: the app-layout page's form (a full row, smaller previews); else the settings section.
  explicit ThemeChangeWidget(bool app, Services services = Services::defaults(), QWidget* parent = nullptr);

  // "light" or "dark": the selected choice's value.
  const QString& selectedValue() const { return _selected; }
  void select(PexaThemeMode mode);
  QList<PexaRadio*> radios() const { return _radios; }
  QList<QWidget*> previews() const { return _previews; }

 private:
  void refresh();

  bool _app;
  Services _services;
  QString _selected;
  QList<PexaRadio*> _radios;
  QList<QWidget*> _previews;
};

// The general page's theme section: the block under its title, in the settings-window form.
class ThemeSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ThemeSetupWidget(QWidget* parent = nullptr);

  ThemeChangeWidget* block() const { return _block; }

 private:
  ThemeChangeWidget* _block = nullptr;
};
