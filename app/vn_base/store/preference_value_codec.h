#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QVariant>

// Preference values cross between engines as CBOR and live in the app as QVariant; both keep the
// kind (bool, integer, double, text, list, map). Null and a missing value are the null QVariant.
namespace preference_value_codec {

inline QVariant toVariant(const QCborValue& value) {
  return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
}

inline QCborValue toCbor(const QVariant& value) {
  return value.isValid() ? QCborValue::fromVariant(value) : QCborValue(QCborValue::Null);
}

}  // namespace preference_value_codec
