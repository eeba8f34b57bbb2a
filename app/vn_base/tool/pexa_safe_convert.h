#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include <optional>

// Tolerant conversions for untyped values from answers, window messages and preferences: a
// wrong or missing value never throws, it turns into the fixed fallback of each converter.
// A null or invalid value counts as none.

qint64 pexaSafeInt(const QVariant& value);
qint64 pexaSafeInt(const QCborValue& value);

bool pexaSafeBool(const QVariant& value);
bool pexaSafeBool(const QCborValue& value);

double pexaSafeDouble(const QVariant& value);
double pexaSafeDouble(const QCborValue& value);

// The local date-time pexaSafeInt(value) seconds after the Unix epoch; none for none, for 0 and
// when out of range.
std::optional<QDateTime> pexaSafeDateTimeWithSecond(const QVariant& value);
// The local date-time `seconds` after the Unix epoch.
QDateTime pexaTimeFromInt(qint64 seconds);

namespace vn::tool {

// True for the value kinds these converters treat as numbers.
bool isNumber(const QVariant& value);
bool isInteger(const QVariant& value);
// None: a null or invalid QVariant, or one holding a null/undefined QCborValue or QJsonValue.
bool isNone(const QVariant& value);
// A QVariant that holds a QCborValue or QJsonValue is unwrapped to its plain form.
QVariant unwrap(const QVariant& value);
// The text form used by the converters and the log helpers: texts as they are, numbers in their
// shortest form, booleans as "true"/"false", maps and lists as compact JSON.
QString textForm(const QVariant& value);

}  // namespace vn::tool
