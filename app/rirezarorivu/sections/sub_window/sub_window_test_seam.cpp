#include "sub_window_test_seam.h"

#include "app_sub_windows_listener_manager.h"
#include "preference_value_codec.h"
#include "safe_shared_preferences_utils.h"
#include "shared_preferences_message_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  return value.isString() ? value.toString() : QString();
}

QCborValue seamLog(const QCborMap& payload) {
  const QString level = textOf(payload, u"level"_s);
  const QString message = textOf(payload, u"message"_s);
  if (level == u"error"_s) {
    const QCborValue trace = payload.value(u"trace"_s);
    VnLogger::error(message, trace.isString() ? std::optional<QString>(trace.toString()) : std::nullopt);
  } else if (level == u"warning"_s) {
    VnLogger::warning(message);
  } else if (level == u"debug"_s) {
    VnLogger::debug(message);
  } else {
    VnLogger::info(message);
  }
  return QCborValue(true);
}

QCoro::Task<QCborValue> seamPreferences(QCborMap payload) {
  const QString op = textOf(payload, u"op"_s);
  const QString key = textOf(payload, u"key"_s);
  const QVariant value = preference_value_codec::toVariant(payload.value(u"value"_s));
  if (op == u"set"_s) {
    QCoro::Task<> setting = SafeSharedPreferencesUtils::setData(key, value);
    co_await setting;
    co_return QCborValue(true);
  }
  if (op == u"delete"_s) {
    QCoro::Task<> deleting = SafeSharedPreferencesUtils::deleteData(key);
    co_await deleting;
    co_return QCborValue(true);
  }
  if (op == u"getAndSetIfEmpty"_s) {
    QCoro::Task<QVariant> asking = SharedPreferencesMessageUtils::getAndSetIfEmpty();
    const QVariant answer = co_await asking;
    co_return preference_value_codec::toCbor(answer);
  }
  QCoro::Task<QVariant> reading = SafeSharedPreferencesUtils::getData(
      key, preference_value_codec::toVariant(payload.value(u"default"_s)));
  const QVariant answer = co_await reading;
  co_return preference_value_codec::toCbor(answer);
}

}  // namespace

void SubWindowTestSeam::registerIfEnabled() {
  if (qgetenv("VN_WINDOW_TEST_SEAM") != "1") return;
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"testSeamLog"_s, syncWindowMethod(&seamLog));
  table.addMethodListener(u"testSeamPreferences"_s, &seamPreferences);
}
