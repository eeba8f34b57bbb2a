#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

// How the notice windows read their start data and the service's records: leniently, with the
// defaults their models name, never failing.
namespace ubw_start {

// A text as it is; anything else empty.
QString text(const QCborMap& map, const QString& key);
// An integer as it is, a real truncated, a text parsed as a number and truncated; else 0.
qint64 integer(const QCborValue& value);
// True for true, a number greater than 0, the text "1" or the text "true"; else false.
bool flag(const QCborValue& value);

}  // namespace ubw_start
