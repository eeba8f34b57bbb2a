#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <optional>

namespace vn::tool {

// Compact JSON text (no blanks) of a value, map keys in their order (a QCborMap keeps insertion
// order; a QVariantMap is ordered by key). Scalars: texts quoted and escaped, whole numbers
// without a fraction, booleans, null. Values JSON has no form for are written as their text.
QByteArray orderedJson(const QCborValue& value);
QByteArray orderedJson(const QVariant& value);

// A JSON object or array as a value whose maps keep their keys in the order of the text
// (QJsonObject sorts them), so that what echoes it reproduces it. Accepts what QJsonDocument
// accepts: whole numbers that fit 64 bits become integers, other numbers doubles; a repeated key
// keeps its first place and its last value. Nothing for any other text, with `error` saying why.
std::optional<QCborValue> parseOrderedJson(const QByteArray& text, QString* error = nullptr);

// The keys of a JSON object text's outer object in the order written, each once; empty for any
// other text.
QStringList orderedJsonObjectKeys(const QByteArray& text);

}  // namespace vn::tool
