#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>

// Compact JSON text (no spaces) of a value, with map keys in insertion order, as request bodies
// and their signatures need. Scalars are written as QJsonDocument writes them.
QByteArray orderedCompactJson(const QCborValue& value);
