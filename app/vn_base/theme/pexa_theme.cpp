#include "pexa_theme.h"

#include <QtWidgets/QWidget>

#include <qcoro/qcorosignal.h>

#include "exception_text.h"
#include "platform_brightness.h"
#include "theme_config.h"
#include "theme_mode_value.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::Brightness;

namespace {

// Every holder alive in this engine, oldest first.
QList<PexaTheme*>& holders() {
  static QList<PexaTheme*> list;
  return list;
}

void runDetached(QCoro::Task<> task) {
  [](QCoro::Task<> run) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(u"[pexa_theme] [loadPreferences] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
  }(std::move(task));
}

}  // namespace

PexaTheme::PexaTheme(QWidget* root, PexaThemeData light, PexaThemeData dark, PexaThemeMode mode,
                     bool externalMode, vn::platform::PlatformBrightness* brightness)
    : QObject(root),
      _root(root),
      _light(std::move(light)),
      _dark(std::move(dark)),
      _externalMode(externalMode),
      _explicitMode(mode),
      _brightness(brightness != nullptr ? brightness : &vn::platform::PlatformBrightness::share()) {
  holders().append(this);
  connect(_brightness, &vn::platform::PlatformBrightness::brightnessChanged, this,
          &PexaTheme::onBrightnessChanged);
  _modeChangeNotifier = new ThemeModeValue(mode, this);
  rebuild();
  if (!_externalMode) runDetached(loadPreferences());
  PexaThemeConfig::setCurrentThemeMode(mode);
}

PexaTheme::~PexaTheme() {
  *_alive = false;
  holders().removeAll(this);
}

PexaTheme* PexaTheme::maybeOf(const QWidget* widget) {
  const QList<PexaTheme*>& all = holders();
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
      if ((*it)->_root == at) return *it;
    }
  }
  return nullptr;
}

PexaTheme& PexaTheme::of(const QWidget* widget) {
  if (PexaTheme* theme = maybeOf(widget)) return *theme;
  throw PexaThemeError("PexaTheme.of() called with a context that does not contain PexaTheme.");
}

PexaTheme* PexaTheme::current() { return holders().isEmpty() ? nullptr : holders().constLast(); }

QCoro::Task<std::optional<PexaThemeMode>> PexaTheme::getThemeModeFromCache() {
  const std::optional<PexaThemePreferences> stored = co_await PexaThemePreferences::fromPrefs();
  if (!stored) co_return std::nullopt;
  PexaThemeConfig::setCurrentThemeMode(stored->mode);
  co_return stored->mode;
}

PexaThemeMode PexaTheme::mode() const {
  if (_preferencesLoaded && !_externalMode && _preferences) return _preferences->mode;
  return _explicitMode;
}

const PexaThemeData& PexaTheme::theme() const {
  switch (mode()) {
    case PexaThemeMode::light:
      return _light;
    case PexaThemeMode::dark:
      return _dark;
    case PexaThemeMode::system:
      break;
  }
  return _brightness->brightness() == Brightness::light ? _light : _dark;
}

QCoro::Task<> PexaTheme::initPreferences() {
  const std::weak_ptr<bool> alive = _alive;
  if (_initRunning) {
    // One read for everyone: a second read could end last and put an older record back.
    co_await qCoro(this, &PexaTheme::preferencesInitialised);
    co_return;
  }
  _initRunning = true;
  // A new preference records the mode the window started the read with; a choice made during the
  // read is then a change against it, saved and reported as one.
  const PexaThemeMode startMode = _explicitMode;
  std::optional<PexaThemePreferences> stored = co_await PexaThemePreferences::fromPrefs();
  if (alive.expired()) co_return;
  if (!stored) {
    const PexaThemePreferences made{startMode, startMode};
    _preferences = made;
    co_await made.save();
    if (alive.expired()) co_return;
  } else {
    _preferences = stored;
  }
  _initRunning = false;
  _preferencesLoaded = true;
  _modeChangeNotifier->setValue(mode());
  Q_EMIT preferencesInitialised();
}

QCoro::Task<> PexaTheme::loadPreferences() {
  const std::weak_ptr<bool> alive = _alive;
  co_await initPreferences();
  if (alive.expired()) co_return;
  rebuild();
}

QCoro::Task<bool> PexaTheme::setThemeMode(PexaThemeMode mode) {
  const std::weak_ptr<bool> alive = _alive;
  _explicitMode = mode;
  if (!_preferencesLoaded) {
    co_await initPreferences();
    if (alive.expired()) co_return false;
  }
  if (_preferences && _preferences->mode == mode) co_return false;
  PexaThemePreferences changed = _preferences.value_or(PexaThemePreferences{mode, mode});
  changed.mode = mode;
  _preferences = changed;
  PexaThemeConfig::setCurrentThemeMode(mode);
  // The new look first: listeners of the mode (web pages building their addresses) read the
  // theme from the palette, which would otherwise still be the old one.
  rebuild();
  _modeChangeNotifier->setValue(mode);
  co_return co_await changed.save();
}

void PexaTheme::setExplicitMode(PexaThemeMode mode) {
  _explicitMode = mode;
  rebuild();
}

void PexaTheme::onBrightnessChanged() {
  if (mode() != PexaThemeMode::system) return;
  const Brightness now = _brightness->brightness();
  if (_lastBrightness == now) return;
  _lastBrightness = now;
  rebuild();
}

void PexaTheme::rebuild() {
  const PexaThemeMode effective = mode();
  const PexaThemeData& look = theme();
  if (_appliedMode == effective && _applied != nullptr && *_applied == look) return;
  _appliedMode = effective;
  _applied = &look;
  if (!_root.isNull()) {
    _root->setPalette(look.palette);
    _root->setFont(look.font());
    _root->update();
  }
  Q_EMIT themeChanged();
}
