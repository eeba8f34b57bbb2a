#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <cmath>
#include <optional>

// How the seed reader reads the values it checks.
namespace vn::backend::seed_values {

// A whole number given as a JSON number; none for fractions, texts and other kinds.
inline std::optional<qint64> integerOf(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) {
    return std::nullopt;
  }
  return static_cast<qint64>(number);
}

// An identifier: a text that is not blank, or a whole number as its decimal text.
inline std::optional<QString> idText(const QJsonValue& value) {
  if (value.isString()) {
    const QString text = value.toString();
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
  }
  if (const auto number = integerOf(value)) return QString::number(*number);
  return std::nullopt;
}

inline QString quoted(const QString& text) { return u'"' + text + u'"'; }

}  // namespace vn::backend::seed_values
