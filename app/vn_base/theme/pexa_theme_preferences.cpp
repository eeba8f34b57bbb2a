/*
 * Loads and saves the theme choice as one JSON text in a key-value store that is reached through
 * two replaceable functions. A read passes the type, empty and parse checks and then fromJson,
 * which turns indexes into modes; a save runs toJson the other way. When the store throws, the
 * caller gets nullopt or false and the log a warning. The installed functions are shared by the
 * whole process and looked up anew for each read and save.
 */
#include "pexa_theme_preferences.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "exception_text.h"
#include "ordered_json.h"
#include "pexa_map.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMode = u"theme_mode"_s;
const QString kDefaultMode = u"default_theme_mode"_s;

qint64 testReadDelayMs() {
  if (qgetenv("VN_WINDOW_TEST_SEAM") != "1") return 0;
  return qEnvironmentVariableIntValue("VN_TEST_THEME_READ_DELAY_MS");
}

// Key and default come by value, so they live in the coroutine's frame through the delay;
// references could dangle by the time it resumes.
QCoro::Task<QVariant> readAppPreference(QString key, QVariant defaultValue) {
  if (const qint64 delay = testReadDelayMs(); delay > 0) co_await vn::toolkit::sleepFor(delay);
  co_return co_await SharedPreferencesUtils::getData(std::move(key), std::move(defaultValue));
}

QCoro::Task<bool> writeAppPreference(QString key, QVariant value) {
  co_return co_await SharedPreferencesUtils::setData(std::move(key), std::move(value));
}

PexaThemePreferences::Store& installedStore() {
  static PexaThemePreferences::Store store;
  return store;
}

PexaThemePreferences::Store currentStore() {
  // Works on a copy, so the defaults never land in the installed store. Each function is filled in
  // by itself, so a store with only `read` set still writes to the app preferences.
  PexaThemePreferences::Store store = installedStore();
  if (!store.read) store.read = &readAppPreference;
  if (!store.write) store.write = &writeAppPreference;
  return store;
}

}  // namespace

QString PexaThemePreferences::key() { return u"pexa_theme_key"_s; }

void PexaThemePreferences::setStore(Store store) { installedStore() = std::move(store); }

QCborMap PexaThemePreferences::toJson() const {
  QCborMap map;
  map.insert(kMode, PexaThemeModes::index(mode));
  map.insert(kDefaultMode, PexaThemeModes::index(defaultMode));
  return map;
}

std::optional<PexaThemePreferences> PexaThemePreferences::fromJson(const QVariantMap& map) {
  const PexaMap values(map);
  PexaThemePreferences preferences;
  if (map.contains(kMode)) {
    const std::optional<PexaThemeMode> mode = PexaThemeModes::fromIndex(values.safeIntValue(kMode));
    if (!mode) return std::nullopt;
    preferences.mode = *mode;
  }
  // Has to follow the final value of mode: {"theme_mode":2} alone gives system for both fields,
  // while {"default_theme_mode":0} gives dark with light as its default.
  preferences.defaultMode = preferences.mode;
  if (map.contains(kDefaultMode)) {
    const std::optional<PexaThemeMode> mode = PexaThemeModes::fromIndex(values.safeIntValue(kDefaultMode));
    if (!mode) return std::nullopt;
    preferences.defaultMode = *mode;
  }
  return preferences;
}

QCoro::Task<std::optional<PexaThemePreferences>> PexaThemePreferences::fromPrefs() {
  // Held in the frame: GCC 12 may end a temporary of a co_await expression before it resumes.
  const Store store = currentStore();
  QVariant stored;
  try {
    stored = co_await store.read(key(), u""_s);
  } catch (...) {
    VnLogger::warning(u"[pexa_theme_preferences] [fromPrefs] reading failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    co_return std::nullopt;
  }
  // The type is tested because toString() would also convert a number, and a stored 5 would go on
  // to the parser as text.
  if (stored.typeId() != QMetaType::QString) co_return std::nullopt;
  const QString text = stored.toString();
  if (text.isEmpty()) co_return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) co_return std::nullopt;
  // Valid JSON that is no object, such as [1,2], becomes an empty map and so reads as dark for
  // both fields, not as nothing stored.
  co_return fromJson(document.isObject() ? document.object().toVariantMap() : QVariantMap());
}

QCoro::Task<bool> PexaThemePreferences::save() const {
  const QString text = QString::fromUtf8(vn::tool::orderedJson(QCborValue(toJson())));
  // A copy of its own, so a setStore() during the write cannot destroy the function that is still
  // running.
  const Store store = currentStore();
  bool written = false;
  try {
    written = co_await store.write(key(), text);
  } catch (...) {
    VnLogger::warning(u"[pexa_theme_preferences] [save] writing failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  if (!written) {
    VnLogger::warning(u"[pexa_theme_preferences] [save] the preference store is not open, theme mode not saved"_s);
  }
  co_return written;
}
