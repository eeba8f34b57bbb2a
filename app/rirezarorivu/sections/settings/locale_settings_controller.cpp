#include "locale_settings_controller.h"

#include "api_manager.h"
#include "app_localizations_delegate.h"
#include "config_rpc/general_config_rpc.h"
#include "exception_text.h"
#include "follow_system_notifier.h"
#include "l10n.h"
#include "locale_notifier.h"
#include "localization_scope.h"
#include "rpcclient_events.h"
#include "shared_preferences_utils.h"
#include "sub_window_utils.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;
using vn::sections::LanguageType;

namespace {

const QString kPreferenceKey = u"localeLanguage"_s;
const QString kFollowSystem = u"system"_s;

Locale simplifiedChinese() { return Locale(u"zh"); }

}  // namespace

std::shared_ptr<LocaleSettingsController> LocaleSettingsController::sharedInstance() {
  static const std::shared_ptr<LocaleSettingsController> instance = std::make_shared<LocaleSettingsController>();
  return instance;
}

LocaleSettingsController& LocaleSettingsController::instance() { return *sharedInstance(); }

LocaleSettingsController::LocaleSettingsController(Hooks hooks)
    : _hooks(std::move(hooks)),
      _localeNotifier(new LocaleNotifier(simplifiedChinese(), this)),
      _followSystemNotifier(new FollowSystemNotifier(this)),
      _scope(std::make_unique<LocalizationScope>(simplifiedChinese())) {}

LocaleSettingsController::~LocaleSettingsController() = default;

void LocaleSettingsController::setHooks(Hooks hooks) { _hooks = std::move(hooks); }

QCoro::Task<> LocaleSettingsController::init() {
  const std::weak_ptr<LocaleSettingsController> self = weak_from_this();
  const QString fallback = isInternational() ? kFollowSystem : u"zh"_s;
  QString value = fallback;
  try {
    const QVariant stored = co_await SharedPreferencesUtils::getData(kPreferenceKey, fallback);
    if (stored.typeId() == QMetaType::QString) {
      value = stored.toString();
    } else if (stored.isValid() && !stored.isNull()) {
      // Starting without the service language and the status listener would be worse than
      // starting in the default language.
      VnLogger::warning(u"[locale_settings_controller] [init] stored localeLanguage is not text, using "_s +
                        fallback);
    }
  } catch (...) {
    VnLogger::warning(u"[locale_settings_controller] [init] reading localeLanguage failed, using "_s + fallback +
                      u": "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (self.expired()) co_return;
  if (value == kFollowSystem) {
    _followSystemNotifier->setValue(true);
    take(resolveSystemLocale());
  } else {
    _followSystemNotifier->setValue(false);
    take(parseLocale(value));
  }
  _syncLocaleToRpc(*_currentLocale);
  vnAddStatusListener(shared_from_this());
}

QCoro::Task<> LocaleSettingsController::changeLocale(LanguageType type) {
  if (type == LanguageType::lang_follow_system) {
    co_await _setFollowSystem();
    co_return;
  }
  _followSystemNotifier->setValue(false);
  const vn::sections::LocaleConfig* row = vn::sections::findLocaleConfigByType(type);
  // A named local: GCC 12 ends a temporary inside a co_await expression too early.
  const Locale chosen = row != nullptr ? row->locale : simplifiedChinese();
  co_await setLocale(chosen);
}

QCoro::Task<> LocaleSettingsController::setLocale(Locale locale) {
  if (locale == _localeNotifier->value()) co_return;
  const std::weak_ptr<LocaleSettingsController> self = weak_from_this();
  take(locale);
  tellSubWindows(locale);
  co_await SharedPreferencesUtils::setData(kPreferenceKey, _localeToString(locale));
  if (self.expired()) co_return;
  _syncLocaleToRpc(locale);
  updateTray(locale);
}

QCoro::Task<> LocaleSettingsController::_setFollowSystem() {
  const std::weak_ptr<LocaleSettingsController> self = weak_from_this();
  _followSystemNotifier->setValue(true);
  const Locale locale = resolveSystemLocale();
  take(locale);
  tellSubWindows(locale);
  co_await SharedPreferencesUtils::setData(kPreferenceKey, kFollowSystem);
  if (self.expired()) co_return;
  _syncLocaleToRpc(locale);
  updateTray(locale);
}

void LocaleSettingsController::onSystemLocaleChanged() {
  if (!_followSystemNotifier->value()) return;
  const Locale locale = resolveSystemLocale();
  if (locale == _localeNotifier->value()) return;
  // The preference stays "system".
  take(locale);
  tellSubWindows(locale);
  _syncLocaleToRpc(locale);
  updateTray(locale);
}

Locale LocaleSettingsController::resolveSystemLocale() const {
  const QLocale system = _hooks.systemLocale ? _hooks.systemLocale() : QLocale::system();
  const vn::sections::LocaleConfig* row = vn::sections::findLocaleConfig(Locale::fromQLocale(system));
  return row != nullptr ? row->locale : simplifiedChinese();
}

Locale LocaleSettingsController::parseLocale(const QString& text) {
  const QStringList parts = text.split(u'_');
  if (parts.size() == 2) return Locale(parts.at(0), parts.at(1).toUpper());
  return Locale(text);
}

void LocaleSettingsController::setCurrentLocale(const Locale& locale) { take(locale); }

Locale LocaleSettingsController::currentLocale() const { return _currentLocale.value_or(simplifiedChinese()); }

QString LocaleSettingsController::currentLocaleString() const {
  return _currentLocale ? _localeToString(*_currentLocale) : u"zh"_s;
}

bool LocaleSettingsController::isFollowSystem() const { return _followSystemNotifier->value(); }

bool LocaleSettingsController::isInternational() const {
  return _hooks.isInternational ? _hooks.isInternational() : ApiManager::isOverseas();
}

bool LocaleSettingsController::isZh() const {
  const Locale locale = currentLocale();
  return locale.languageCode() == u"zh"_s && !locale.hasCountry();
}

bool LocaleSettingsController::isZhTW() const {
  const Locale locale = currentLocale();
  return locale.languageCode() == u"zh"_s && locale.countryCode() == u"TW"_s;
}

QString LocaleSettingsController::getServiceLocaleName() const {
  return vn::sections::serviceLocaleNameFor(currentLocale());
}

void LocaleSettingsController::callbackVNRPCStateNotify(int status, const QVariantList&) {
  if (status == 1) _syncLocaleToRpc(currentLocale());
}

void LocaleSettingsController::take(const Locale& locale) {
  _currentLocale = locale;
  _localeNotifier->setValue(locale);
  _scope->setLocale(locale);
}

void LocaleSettingsController::tellSubWindows(const Locale& locale) const {
  SubWindowUtils::sendInfoToSubWindow(cborMap(u"currentLocale"_s, _localeToString(locale)), u"changeLocale"_s);
}

void LocaleSettingsController::updateTray(const Locale& locale) const {
  if (!_hooks.updateTrayMenu) return;
  const vn::sections::LocaleConfig* row = vn::sections::findLocaleConfig(locale);
  _hooks.updateTrayMenu(row != nullptr ? row->createLocalizations() : l10nZh());
}

QString LocaleSettingsController::_localeToString(const Locale& locale) {
  if (locale.hasCountry()) return locale.languageCode() + u'_' + locale.countryCode();
  return locale.languageCode();
}

int LocaleSettingsController::_getLanguageRpcCode(const Locale& locale) {
  if (locale.languageCode().toLower() != u"zh"_s) return 1;
  const QString country = locale.countryCode().toUpper();
  return country == u"TW"_s || country == u"HK"_s || country == u"MO"_s ? 2 : 0;
}

void LocaleSettingsController::_syncLocaleToRpc(const Locale& locale) {
  try {
    const int code = _getLanguageRpcCode(locale);
    if (_lastLanguageRpcCode == code) return;
    // Only a code the service took counts: a write dropped while the link is down is sent again
    // at the next "connected".
    if (GeneralConfigRpc::setLanguage(code)) _lastLanguageRpcCode = code;
  } catch (...) {
    VnLogger::error(u"[locale_settings_controller] [_syncLocaleToRpc] error"_s,
                    vn::tool::exceptionText(std::current_exception()));
  }
}
