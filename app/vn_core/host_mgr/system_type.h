#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

// A host's platform. The order matters to callers: the first three are computers.
enum class SystemType { windows, linux, macos, ios, android, harmony, kvm, pexaw7 };

enum class OhosDeviceType { unknown, pc, phone, tablet };

// How the connect code reaches a host's server.
enum class HostRequestType { domain, ip, newServer };

// How a connect to a host signs in.
enum class HostLoginType { unknown, sysAccPwd, visitPwd, noPwd, creditPwd };

// Where a connect was started from.
enum class RemoteType { fastCode, hostList };

// A virtual screen added to or removed from a host.
enum class RemoteVirtualScreenType { add, del };

// "windows", "linux", ...
QString toString(SystemType type);
QString toString(OhosDeviceType type);

// The first kind whose word the lower-cased text contains ("window", "linux", "ios", "android",
// "darwin", "mac", "pexakvm", "pexaw7", "ohos" or "harmony"); none otherwise.
std::optional<SystemType> systemTypeContaining(const QString& lowerText);
// The kind a feature map's "platform" names exactly (case-blind); none for anything else.
std::optional<SystemType> systemTypeNamed(const QString& platform);

// "2in1" pc, "phone", "tablet" (case-blind); unknown otherwise.
OhosDeviceType ohosDeviceTypeFromRaw(const QString& text);

// The OS information of a connect answer: URL-decoded, then JSON; an empty map for "", for any
// failure and for JSON that is no object.
QCborMap decodeOsInfo(const QString& text);

// A map value as it is, or a text that decodes as a JSON object; none otherwise.
std::optional<QCborMap> objectOrJsonText(const QCborValue& value);

// A time in seconds since the epoch as local time: none below 1 and outside the date range the
// back end's clients can represent (a value that far off is garbage, not a date).
std::optional<QDateTime> hostTimeFromSeconds(qint64 seconds);
