/*
 * Keeps the scope in effect and the text table that goes with it. A new scope remembers the one
 * before it and takes over, and its destructor hands back to that one. Each scope turns the wanted
 * locale, or the system's when none is given, into a supported one, and the scope in effect also
 * sets the language of Qt's own texts.
 */
#include "localization_scope.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "app_localizations_delegate.h"
#include "qt_base_translator.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;

namespace {
LocalizationScope* gCurrent = nullptr;

// Qt's own texts follow the scope in effect.
void showQtTextsIn(const LocalizationScope* scope) {
  QtBaseTranslator* translator = QtBaseTranslator::instance();
  if (translator == nullptr) return;
  if (scope != nullptr) {
    translator->setLocale(scope->resolvedLocale());
  } else {
    translator->clear();
  }
}
}  // namespace

LocalizationScope::LocalizationScope(std::optional<Locale> locale, QObject* parent)
    : QObject(parent), _locale(std::move(locale)), _previous(gCurrent) {
  _resolved = resolveCurrent(_locale);
  _localizations = &AppLocalizations::delegate.load(_resolved);
  // Set after the table is loaded, so l10n() cannot reach a scope that has no table yet.
  gCurrent = this;
  showQtTextsIn(this);
}

LocalizationScope::~LocalizationScope() {
  if (gCurrent != this) return;
  gCurrent = _previous;
  showQtTextsIn(_previous);
}

LocalizationScope* LocalizationScope::current() { return gCurrent; }

const QList<Locale>& LocalizationScope::supportedLocales() {
  // The order matters to resolve(): the first entry is the last resort, and zh stands before zh_TW
  // so that "zh_HK" falls back to zh.
  static const QList<Locale> kLocales = {Locale(u"en"), Locale(u"id"), Locale(u"ja"), Locale(u"ko"),
                                         Locale(u"th"), Locale(u"vi"), Locale(u"zh"), Locale(u"zh", u"TW")};
  return kLocales;
}

Locale LocalizationScope::resolve(const Locale& wanted) {
  const QList<Locale>& supported = supportedLocales();
  // Exact matches need a pass of their own; in a single pass "zh_TW" would already stop at zh.
  // "ko_KR" is found by the second pass as ko, and "fr" ends at en.
  for (const Locale& locale : supported) {
    if (locale == wanted) return locale;
  }
  for (const Locale& locale : supported) {
    if (locale.languageCode() == wanted.languageCode()) return locale;
  }
  return supported.first();
}

Locale LocalizationScope::resolveCurrent(const std::optional<Locale>& locale) {
  return resolve(locale ? *locale : Locale::fromQLocale(QLocale::system()));
}

void LocalizationScope::setLocale(std::optional<Locale> locale) {
  _locale = std::move(locale);
  const Locale resolved = resolveCurrent(_locale);
  // The wish is stored even so, but going from "ko" to "ko_KR" sends no events and no signal.
  if (resolved == _resolved) return;
  _resolved = resolved;
  // The table changes before the events go out, so widgets reading this scope in their handlers
  // get the new texts.
  _localizations = &AppLocalizations::delegate.load(_resolved);
  if (gCurrent == this) showQtTextsIn(this);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    // A widget may close others while it reads its texts again.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) windows << widget;
    for (const QPointer<QWidget>& widget : windows) {
      if (widget.isNull()) continue;
      QEvent event(QEvent::LanguageChange);
      QCoreApplication::sendEvent(widget.data(), &event);
    }
  }
  Q_EMIT localizationsChanged();
}
