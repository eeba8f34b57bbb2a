/*
 * Answers preference messages: each handler unpacks the CBOR request, calls SharedPreferencesUtils
 * and packs the result as CBOR. A request without a usable key touches no stored value but still
 * gets an answer. Errors are not caught here and leave through the returned task.
 */
#include "shared_preferences_handlers.h"

#include "preference_value_codec.h"
#include "shared_preferences_messages.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace shared_preferences_messages;

namespace {

QString requestKey(const QCborMap& request) {
  // A missing key is undefined and a number is not text; both become the empty key, which the
  // handlers treat as no key.
  const QCborValue key = request.value(keyKey());
  return key.isString() ? key.toString() : QString();
}

QVariant requestValue(const QCborMap& request, const QString& name) {
  return preference_value_codec::toVariant(request.value(name));
}

}  // namespace

QCoro::Task<QCborValue> SharedPreferencesHandlers::setData(QCborMap request) {
  const QString key = requestKey(request);
  if (!key.isEmpty()) {
    co_await SharedPreferencesUtils::setData(key, requestValue(request, keyValue()));
  }
  // The answer is null whether the value was written or the key was missing, so the sender cannot
  // tell the two apart.
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> SharedPreferencesHandlers::getData(QCborMap request) {
  const QString key = requestKey(request);
  const QVariant defaultValue = requestValue(request, keyDefaultValue());
  // With no key to look up, the sender gets its own default back, or null if it sent none.
  if (key.isEmpty()) {
    co_return preference_value_codec::toCbor(defaultValue);
  }
  const QVariant stored = co_await SharedPreferencesUtils::getData(key, defaultValue);
  co_return preference_value_codec::toCbor(stored);
}

QCoro::Task<QCborValue> SharedPreferencesHandlers::getAndSetIfEmpty(QCborMap request) {
  const QString key = requestKey(request);
  if (key.isEmpty()) {
    co_return QCborValue(QCborValue::Null);
  }
  const QVariant before = co_await SharedPreferencesUtils::getData(key, u""_s);
  // Only null and empty text count as empty: a stored false or 0 is a real value and is not
  // replaced.
  const bool empty =
      !before.isValid() || before.isNull() ||
      (before.typeId() == QMetaType::QString && before.toString().isEmpty());
  if (empty) {
    // A request without a value stores null, which still counts as empty at the next call.
    co_await SharedPreferencesUtils::setData(key, requestValue(request, keyValue()));
  }
  // The sender gets what was there before the write, not the value just stored.
  co_return preference_value_codec::toCbor(before);
}

QCoro::Task<QCborValue> SharedPreferencesHandlers::deleteData(QCborMap request) {
  const QString key = requestKey(request);
  if (!key.isEmpty()) {
    co_await SharedPreferencesUtils::deleteData(key);
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> SharedPreferencesHandlers::deleteAllData(QCborMap) {
  co_await SharedPreferencesUtils::deleteAllData();
  co_return QCborValue(QCborValue::Null);
}
