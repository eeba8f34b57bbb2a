#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <cstdint>
#include <type_traits>

// Helpers of the stand-in's exported functions.
namespace vn::core_standin::calls {

// An integer argument as the call log writes it (unsigned 32-bit values stay positive).
template <typename T>
QJsonValue num(T value) {
  static_assert(std::is_integral_v<T>);
  return QJsonValue(static_cast<qint64>(value));
}

// Logs one call and answers the function's next scripted result, `fallback` when none is queued.
qint64 answer(const char* fn, const QJsonArray& args, qint64 fallback = 0);

// The next scripted result of `fn` without logging; undefined when none is queued.
QJsonValue scripted(const char* fn);

// Logs one call with the given result.
void logCall(const char* fn, const QJsonArray& args, const QJsonValue& ret = QJsonValue::Null);

}  // namespace vn::core_standin::calls
