#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

// Tarvel started with "--mod=rcloneserver" stands in for the cloud-disk helper: it connects to the
// app's published cloud-disk service in the per-user runtime folder, logs every command it
// receives to "clouddisk-helper.log" there (one JSON line each), answers "mount/mount" with one
// line, mounts nothing, and ends when the app closes the connection.
namespace vn::service_standin {

// The endpoint the app publishes for the helper.
inline constexpr const char* kCloudDiskEndpoint = "Ivrfwu\\N9JY0240-P0YQ-4490-B53B-T48L0TA09199";
// The one text answered to "mount/mount".
inline constexpr const char* kMountAnswer = "mounted";

// The top-level keys of the JSON object text `line` in the order they are written; empty for a
// text that is no object.
QStringList jsonObjectKeyOrder(const QByteArray& line);

// A received command as the log keeps it: the object with secret values as "sha256:" + hex and
// "_order" holding the wire order of its members; a line that is no JSON object becomes {"bad": its first 200
// bytes}.
QJsonObject loggedCloudDiskCommand(const QByteArray& line);

// Runs the helper mode until the app lets go; the process's exit code (0 after a connection,
// 3 without a log file, 4 without the app's service).
int runRcloneServerMode(const char* argv0);

}  // namespace vn::service_standin
