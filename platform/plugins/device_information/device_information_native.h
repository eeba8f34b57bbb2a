#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The native side of the "device_information" channel on this platform: this machine's facts
// from /proc (cpuinfo, meminfo, uptime, each process's stat), the mounted file systems through
// statvfs and the network interfaces. Each of the eight queries can be scripted to answer nothing
// or to fail, in the process (script()) or from its start through VN_DEVICE_INFORMATION_SCRIPT,
// "query=nothing|failure" items separated by commas.
namespace vn::plugins::device_information {

inline constexpr char16_t kDeviceInformationChannel[] = u"device_information";

enum class Behaviour { answer, nothing, failure };

// The eight query names, in the order the assistant asks them.
QStringList queries();

// Sets the handler on the calling thread and reads the environment's script.
void install();
void uninstall();

// Until the next install() or reset; false for a name that is no query.
bool script(const QString& query, Behaviour behaviour);
void resetScript();

// The queries received, oldest first.
QStringList calls();

}  // namespace vn::plugins::device_information
