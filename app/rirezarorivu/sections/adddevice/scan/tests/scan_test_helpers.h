#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace scan_test {

// A JSON payload as a scanned code carries it.
inline QString base64(const QByteArray& json) { return QString::fromLatin1(json.toBase64()); }

}  // namespace scan_test
