#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

// What the stand-in's methods do on this platform. None of them goes through a shell: a program
// is started from an argument list, and an arguments text is split into one as a command line is.
namespace vn::plugins::shell_helper::actions {

// Starts `program` (a Windows name loses its ".exe") with the split `arguments`; with `wait`,
// waits up to `timeoutSec` for a clean exit. Blocks while waiting: call it off the UI thread then.
bool startProgram(const QString& program, const QString& arguments, bool wait, int timeoutSec);
// The installation's native UI shell (VN_UI_SHELL_PROGRAM names another), detached.
bool startUiShell();
// One map per screen: "index", "left", "top", "right", "bottom" in device pixels, "primary",
// "title".
QVariantList monitors();
// {"ip", "port"} of the proxy the environment names (https_proxy, http_proxy, all_proxy, in
// either case); an empty map without one.
QVariantMap systemProxy();
// {"packageID", "channelName"} from "package-info.json" in the installation folder; none when it
// is missing or not such an object.
QVariant packageInfo();
QVariant packageInfoFile(const QString& path);
// Opens a URL, or a local folder or file as a file URL, with the desktop's handler.
bool openUrl(const QString& url);
// Moves the folder `from` to `to` (which must not exist or be an empty folder); across file
// systems it copies, and the caller removes the old folder. Call it off the UI thread.
bool moveFolder(const QString& from, const QString& to);

}  // namespace vn::plugins::shell_helper::actions
