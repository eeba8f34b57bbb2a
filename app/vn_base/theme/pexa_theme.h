#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <stdexcept>

#include "pexa_theme_manager.h"
#include "pexa_theme_preferences.h"

namespace vn::platform {
class PlatformBrightness;
enum class Brightness;
}  // namespace vn::platform

// PexaTheme::of() on a widget with no theme above it.
class PexaThemeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The theme holder of one window: a child object of the window's root widget that decides the
// look in effect (light or dark, by mode and, for `system`, by the platform's brightness) and
// applies it to the root: palette, fonts, and the palette object that components paint with.
//
// How widgets use it (the kit reads roles at paint time, so a switch recolours everything):
//   void paintEvent(QPaintEvent*) override {
//     const PexaThemeExtension& colors = PexaThemeFunction::theme(this);  // pexa_theme_function.h
//     painter.fillRect(rect(), colors.bg2);
//   }
// A change of the look sets the root's palette and font (which repaints every child whose palette
// follows the root's) and then emits themeChanged(); widgets that keep something derived from the
// colours (pixmaps, style sheets) or live in windows of their own (popups, tooltips: give them the
// root as parent and Qt::WA_WindowPropagation, or listen) redo it there. PexaTheme::current() is
// the engine's root theme for code without a widget; themeChanged() on it is the engine-wide
// change signal. Everything runs on the UI thread.
//
// The main window's holder (externalMode false) reads the stored preference once and from then on
// shows the stored mode; setThemeMode saves. A sub-window's holder (externalMode true) reads and
// writes nothing: its mode comes from the start data and "changeThemeMode" (setExplicitMode).
class PexaTheme final : public QObject, public PexaThemeManager {
  Q_OBJECT

 public:
  // Takes `root` over at once: `mode` is the explicit mode until a stored one is loaded.
  // `brightness`: the platform's reader (the process's by default).
  PexaTheme(QWidget* root, PexaThemeData light, PexaThemeData dark, PexaThemeMode mode, bool externalMode,
            vn::platform::PlatformBrightness* brightness = nullptr);
  ~PexaTheme() override;

  // The nearest theme above `widget` (through parent widgets, across windows); throws
  // PexaThemeError "PexaTheme.of() called with a context that does not contain PexaTheme." when
  // there is none.
  static PexaTheme& of(const QWidget* widget);
  // The same, none when there is none.
  static PexaTheme* maybeOf(const QWidget* widget);
  // The theme of the engine's window root: the newest one alive; none before the root has one.
  static PexaTheme* current();

  // The stored mode, which also becomes PexaThemeConfig's current mode; none when nothing usable
  // is stored.
  static QCoro::Task<std::optional<PexaThemeMode>> getThemeModeFromCache();

  PexaThemeMode mode() const override;
  const PexaThemeData& theme() const override;
  ThemeModeValue& modeChangeNotifier() override { return *_modeChangeNotifier; }
  QCoro::Task<bool> setThemeMode(PexaThemeMode mode) override;
  void setExplicitMode(PexaThemeMode mode) override;

  QWidget* root() const { return _root; }
  const PexaThemeData& lightTheme() const { return _light; }
  const PexaThemeData& darkTheme() const { return _dark; }
  bool externalMode() const { return _externalMode; }
  bool preferencesLoaded() const { return _preferencesLoaded; }
  PexaThemeMode explicitMode() const { return _explicitMode; }
  std::optional<PexaThemePreferences> preferences() const { return _preferences; }

  // Reads the stored preference (one read, shared by every caller while it runs); without one it
  // stores the explicit mode as a new preference. Afterwards the preference counts as loaded.
  QCoro::Task<> initPreferences();
  // initPreferences, then the root takes the stored mode's look.
  QCoro::Task<> loadPreferences();

 Q_SIGNALS:
  // The root took another look or the effective mode changed: read the roles again.
  void themeChanged();
  void preferencesInitialised();

 private:
  void onBrightnessChanged();
  // Puts the look in effect on the root when it or the effective mode differs from the last one.
  void rebuild();

  QPointer<QWidget> _root;
  PexaThemeData _light;
  PexaThemeData _dark;
  ThemeModeValue* _modeChangeNotifier = nullptr;
  std::optional<PexaThemePreferences> _preferences;
  bool _preferencesLoaded = false;
  bool _externalMode = false;
  PexaThemeMode _explicitMode = PexaThemeMode::dark;
  std::optional<vn::platform::Brightness> _lastBrightness;
  vn::platform::PlatformBrightness* _brightness = nullptr;
  bool _initRunning = false;
  // What the root shows, to tell a real change from a repeat.
  std::optional<PexaThemeMode> _appliedMode;
  const PexaThemeData* _applied = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(PexaTheme)
};
