#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The native side of the "device_information" channel on this platform: this machine's facts
// from /proc (cpuinfo, meminfo, uptime, each process's stat), the mounted file systems through
// statvfs and the network interfaces. Each query is told to the "device_information" native tap as
// {"method"}, which may answer in its place.
namespace vn::plugins::device_information {

inline constexpr char16_t kDeviceInformationChannel[] = u"device_information";

// The eight query names, in the order the assistant asks them.
QStringList queries();

// Sets the handler on the calling thread.
void install();
void uninstall();

}  // namespace vn::plugins::device_information
