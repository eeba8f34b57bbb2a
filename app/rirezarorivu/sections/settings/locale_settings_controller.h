#pragma once

#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "i_vn_rpc_listeners.h"
#include "l10n_locale.h"
#include "locale_config.h"

class AppLocalizations;
class FollowSystemNotifier;
class LocaleNotifier;
class LocalizationScope;

// The user-interface language of one engine, and the engine's text scope, which always shows the
// controller's locale.
//
// Main window: init() reads the stored choice ("localeLanguage": "system" or a locale text) and
// carries every change to the window (the scope, so every widget reads its texts again), the
// sub-windows ("changeLocale" {"currentLocale"}), the local service (section "base", key
// "language": 0 Simplified Chinese, 1 any other language, 2 Traditional Chinese) and the tray.
// Sub-window: it only holds what the main window passes (setCurrentLocale); it reads nothing and
// tells nobody. Used on the engine's event loop.
class LocaleSettingsController final : public QObject,
                                       public IVNRPCStateListener,
                                       public std::enable_shared_from_this<LocaleSettingsController> {
  Q_OBJECT

 public:
  // What the controller needs of the rest of the app; empty members take the defaults listed.
  struct Hooks {
    // The system's locale. Default: QLocale::system() (LANG, LC_ALL, LC_MESSAGES).
    std::function<QLocale()> systemLocale;
    // TrayWindowManager.updateTrayMeny with the texts of the new language. Default: nothing.
    std::function<void(const AppLocalizations&)> updateTrayMenu;
    // The international edition's flag. Default: ApiManager's.
    std::function<bool()> isInternational;
  };

  // The engine's controller, made at first use.
  static LocaleSettingsController& instance();
  static std::shared_ptr<LocaleSettingsController> sharedInstance();
  // A controller of its own (tests); the engine's is instance().
  explicit LocaleSettingsController(Hooks hooks = {});
  ~LocaleSettingsController() override;

  void setHooks(Hooks hooks);

  // Main window, once, as the last step of its start: the stored choice, the service's language
  // and the service-status listener. Writes no preference and tells no sub-window or tray.
  QCoro::Task<> init();
  // The language picker's choice.
  QCoro::Task<> changeLocale(vn::sections::LanguageType type);
  QCoro::Task<> setLocale(vn::l10n::Locale locale);
  // The system's preferred locales changed (the application's locale-change event).
  void onSystemLocaleChanged();

  // The table's locale for the system's locale: always one of the eight (zh when none fits).
  vn::l10n::Locale resolveSystemLocale() const;
  // "zh_tw" -> zh, TW; a text without "_" or of more than two parts is a language code alone.
  static vn::l10n::Locale parseLocale(const QString& text);

  // Sub-window: the locale the main window passed (start data, "changeLocale").
  void setCurrentLocale(const vn::l10n::Locale& locale);

  // The current locale, zh while unset.
  vn::l10n::Locale currentLocale() const;
  // The current locale, none while unset (the request headers' hook).
  std::optional<vn::l10n::Locale> currentLocaleIfSet() const { return _currentLocale; }
  // "zh", "zh_TW", "en": the form that is stored and sent; "zh" while unset.
  QString currentLocaleString() const;
  bool isFollowSystem() const;
  // The international edition (its default language follows the system, English in sub-windows).
  bool isInternational() const;
  bool isZh() const;
  bool isZhTW() const;
  QString getServiceLocaleName() const;

  LocaleNotifier& localeNotifier() { return *_localeNotifier; }
  FollowSystemNotifier& followSystemNotifier() { return *_followSystemNotifier; }
  LocalizationScope& scope() { return *_scope; }
  std::optional<int> lastLanguageRpcCode() const { return _lastLanguageRpcCode; }

  void callbackVNRPCStateNotify(int status, const QVariantList& list) override;

 private:
  QCoro::Task<> _setFollowSystem();
  // In memory, then the scope: the window shows the new texts.
  void take(const vn::l10n::Locale& locale);
  void tellSubWindows(const vn::l10n::Locale& locale) const;
  void updateTray(const vn::l10n::Locale& locale) const;
  static QString _localeToString(const vn::l10n::Locale& locale);
  static int _getLanguageRpcCode(const vn::l10n::Locale& locale);
  void _syncLocaleToRpc(const vn::l10n::Locale& locale);

  Hooks _hooks;
  LocaleNotifier* _localeNotifier = nullptr;
  FollowSystemNotifier* _followSystemNotifier = nullptr;
  std::optional<vn::l10n::Locale> _currentLocale;
  std::optional<int> _lastLanguageRpcCode;
  std::unique_ptr<LocalizationScope> _scope;

  Q_DISABLE_COPY_MOVE(LocaleSettingsController)
};
