#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

#include "file_item.h"
#include "listener_values.h"
#include "usbip_records.h"

// Text of one listener call, "Interface.method(arg, ...)": texts quoted, truth values as
// true/false, byte lists as [1, 2], records in their text forms.
namespace vn::core_link {

using ListenerCallSink = std::function<void(const QString& call)>;

inline QString callArg(int value) { return QString::number(value); }
inline QString callArg(quint32 value) { return QString::number(value); }
inline QString callArg(qint64 value) { return QString::number(value); }
inline QString callArg(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString callArg(const QString& value) { return u'"' + value + u'"'; }
inline QString callArg(const Coord& value) { return value.toString(); }
inline QString callArg(const SmallRect& value) { return value.toString(); }
inline QString callArg(const Point& value) { return value.toString(); }
inline QString callArg(const FileItem& value) { return value.toString(); }
inline QString callArg(UsbipDeviceStatus value) { return toString(value); }
QString callArg(const QByteArray& value);
QString callArg(const QList<UsbipDevicePerfReport>& value);

template <typename... Args>
QString listenerCallText(const char* interfaceName, const char* method, const Args&... args) {
  QStringList parts;
  (parts.append(callArg(args)), ...);
  return QString::fromLatin1(interfaceName) + u'.' + QString::fromLatin1(method) + u'(' +
         parts.join(QStringLiteral(", ")) + u')';
}

}  // namespace vn::core_link
