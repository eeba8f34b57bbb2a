#pragma once

#include <QtCore/QJsonValue>

// Lenient conversions of values read from requests and files.
namespace ModelUtils {

// A bool unchanged; a text is true when it is "true" in any case; a number when it is not 0;
// anything else false.
bool toNonNullBool(const QJsonValue& value);
// An object unchanged; otherwise the value's text decoded as JSON when that gives an object;
// otherwise the value itself.
QJsonValue tryDecode(const QJsonValue& value);

}  // namespace ModelUtils
