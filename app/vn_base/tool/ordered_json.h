#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QVariant>

namespace vn::tool {

// Compact JSON text (no blanks) of a value, map keys in their order (a QCborMap keeps insertion
// order; a QVariantMap is ordered by key). Scalars: texts quoted and escaped, whole numbers
// without a fraction, booleans, null. Values JSON has no form for are written as their text.
QByteArray orderedJson(const QCborValue& value);
QByteArray orderedJson(const QVariant& value);

}  // namespace vn::tool
