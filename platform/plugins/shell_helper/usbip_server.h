#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace vn::plugins::shell_helper::usbip {

// The kernel's USB/IP modules, in the order they load: the common core, the exporting side and
// the virtual host controller that attached devices appear on.
const QStringList& kernelModules();

// What the checks ask of the system, so that tests can answer for a kernel of their choice.
struct System {
  // The module is loaded (its /sys/module entry exists).
  std::function<bool(const QString& module)> loaded;
  // The module could be loaded (modprobe's dry run finds it).
  std::function<bool(const QString& module)> loadable;
  // The program's path on PATH, "" when it is not installed.
  std::function<QString(const QString& program)> findProgram;
  // A process of that name runs.
  std::function<bool(const QString& name)> running;
  // Runs the program and answers its exit code (-1 when it did not start or end in time) with
  // what it wrote on standard error.
  std::function<std::pair<int, QString>(const QString& program, const QStringList& arguments)> run;
};

System realSystem();

// The first module the kernel has neither loaded nor can load, none when all are there.
std::optional<QString> missingModule(const System& system);

// Why the server is not running, when it is not.
struct Failure {
  // "usbip_module_missing" (message: the module), "usbip_tool_missing" (message: the program) or
  // "usbip_server_failed" (message: what the daemon said).
  QString code;
  QString message;
};

// Makes sure the USB/IP daemon runs: the modules first, then Debian's usbipd, started as a
// daemon unless one runs already. Blocks while the daemon starts: call it off the UI thread.
std::optional<Failure> startServer(const System& system);

}  // namespace vn::plugins::shell_helper::usbip
