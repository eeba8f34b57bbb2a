#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariantList>

// The payload elements of a core message (elements 1 and 2 after the header). A missing element
// or one of the wrong kind throws CoreDecodeError, which the dispatcher reports per message.
namespace vn::core_link {

QString payloadText(const QVariantList& message, qsizetype index);
QByteArray payloadBytes(const QVariantList& message, qsizetype index);

}  // namespace vn::core_link
