#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariantList>

// The payload elements of a core message (elements 1 and 2 after the header). A missing element
// or one of the wrong kind throws CoreDecodeError, which the dispatcher reports per message.
namespace vn::core_link {

QString payloadText(const QVariantList& message, qsizetype index);

// Writes a native library's log line (scope 0, type 0) at its level: 2 warning, 4 error,
// 8 debug, anything else info. The core and the service RPC library share these levels.
void logNativeLine(qint64 level, const QString& text);
QByteArray payloadBytes(const QVariantList& message, qsizetype index);

}  // namespace vn::core_link
