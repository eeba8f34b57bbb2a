#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <optional>

#include "l10n_locale.h"

class AppLocalizations;

// The engine's text scope: holds the current locale, resolves it against the supported locales
// and keeps the table every widget of the engine shows. Qt has no such scope, so the window root
// creates one per engine; while none exists, AppLocalizations::of() answers none.
//
// A change of the resolved locale sends QEvent::LanguageChange to every widget (top-level widgets
// pass it on to their children), where widgets read their texts again.
class LocalizationScope final : public QObject {
  Q_OBJECT

 public:
  // `locale`: the current locale; none follows the system's.
  explicit LocalizationScope(std::optional<vn::l10n::Locale> locale = std::nullopt, QObject* parent = nullptr);
  ~LocalizationScope() override;

  // The scope of this engine, none before the window root made one.
  static LocalizationScope* current();

  // en, id, ja, ko, th, vi, zh, zh_TW, in the order the resolution prefers them.
  static const QList<vn::l10n::Locale>& supportedLocales();
  // The supported locale with the same language and country, else the first with the same
  // language, else English.
  static vn::l10n::Locale resolve(const vn::l10n::Locale& wanted);

  void setLocale(std::optional<vn::l10n::Locale> locale);
  std::optional<vn::l10n::Locale> locale() const { return _locale; }
  vn::l10n::Locale resolvedLocale() const { return _resolved; }
  const AppLocalizations& localizations() const { return *_localizations; }

 Q_SIGNALS:
  // After the widgets were told.
  void localizationsChanged();

 private:
  static vn::l10n::Locale resolveCurrent(const std::optional<vn::l10n::Locale>& locale);

  std::optional<vn::l10n::Locale> _locale;
  vn::l10n::Locale _resolved;
  const AppLocalizations* _localizations = nullptr;
  LocalizationScope* _previous = nullptr;

  Q_DISABLE_COPY_MOVE(LocalizationScope)
};
