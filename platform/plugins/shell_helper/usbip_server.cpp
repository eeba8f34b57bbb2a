/*
 * Starts the USB/IP daemon after checking that the kernel can support it, and reports the first
 * obstacle as a code and a message. The checks run in a fixed order: kernel modules, then the
 * daemon's program, then whether it already runs, and only then is it launched. Every question to
 * the machine goes through the functions of a System, so the same logic works on the real one or
 * on a substitute. No value from startServer means that the daemon was already running or that its
 * launch exited with 0.
 */
#include "usbip_server.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

namespace vn::plugins::shell_helper::usbip {

using namespace Qt::Literals::StringLiterals;

namespace {

// Applied to the start and to the finish separately, so one run can take about twice this long.
constexpr int kRunTimeoutMs = 15000;

// /sys/module names a module with underscores whatever its file is called.
QString sysfsName(const QString& module) { return QString(module).replace(u'-', u'_'); }

// modprobe lives in /sbin, which a user's PATH often leaves out.
QString modprobe() {
  QString found = QStandardPaths::findExecutable(u"modprobe"_s);
  if (found.isEmpty()) found = QStandardPaths::findExecutable(u"modprobe"_s, {u"/usr/sbin"_s, u"/sbin"_s});
  return found;
}

// Returns the exit code and the trimmed error output. The code is -1 when the program did not
// start, did not finish in time or crashed.
std::pair<int, QString> runProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(kRunTimeoutMs)) return {-1, process.errorString()};
  if (!process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    // Reaps the killed process before the QProcess object is destroyed.
    process.waitForFinished(1000);
    return {-1, u"no answer in time"_s};
  }
  const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  // An exit code means nothing after a crash, so it is not passed on.
  if (process.exitStatus() != QProcess::NormalExit) return {-1, said};
  return {process.exitCode(), said};
}

bool processRunning(const QString& name) {
  const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    entry.toLongLong(&number);
    // Only numeric folders in /proc are processes; one such as "sys" is skipped.
    if (!number) continue;
    QFile comm(u"/proc/"_s + entry + u"/comm"_s);
    // The kernel ends comm with a newline, hence the trim. A process that ended since the listing
    // fails to open and is passed over. The kernel cuts comm to 15 characters, which "usbipd"
    // fits.
    if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed() == name) return true;
  }
  return false;
}

}  // namespace

const QStringList& kernelModules() {
  // The order decides which missing module is reported. The core comes first because the other two
  // depend on it.
  static const QStringList modules{u"usbip-core"_s, u"usbip-host"_s, u"vhci-hcd"_s};
  return modules;
}

System realSystem() {
  System system;
  system.loaded = [](const QString& module) { return QFileInfo(u"/sys/module/"_s + sysfsName(module)).isDir(); };
  system.loadable = [](const QString& module) {
    // Without modprobe a module that is not loaded counts as not loadable.
    const QString program = modprobe();
    // --dry-run: nothing is loaded, it only finds the module (and its dependencies).
    return !program.isEmpty() && runProgram(program, {u"-n"_s, module}).first == 0;
  };
  system.findProgram = [](const QString& program) {
    QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(program, {u"/usr/sbin"_s, u"/sbin"_s});
    return found;
  };
  system.running = &processRunning;
  system.run = &runProgram;
  return system;
}

std::optional<QString> missingModule(const System& system) {
  for (const QString& module : kernelModules()) {
    // A function that is not set counts as a no, so with neither set the first module is reported
    // missing.
    if (system.loaded && system.loaded(module)) continue;
    if (system.loadable && system.loadable(module)) continue;
    return module;
  }
  return std::nullopt;
}

std::optional<Failure> startServer(const System& system) {
  if (const std::optional<QString> missing = missingModule(system)) {
    return Failure{u"usbip_module_missing"_s, *missing};
  }
  const QString daemon = system.findProgram ? system.findProgram(u"usbipd"_s) : QString();
  if (daemon.isEmpty()) return Failure{u"usbip_tool_missing"_s, u"usbipd"_s};
  if (system.running && system.running(u"usbipd"_s)) return std::nullopt;
  // With -D the daemon goes to the background, so the call returns soon and its code tells whether
  // the start worked. Unlike the other functions, run is called without a test, so the caller must
  // set it.
  const auto [code, said] = system.run(daemon, {u"-D"_s});
  if (code != 0) {
    // A silent failure still gets a message, for example "usbipd exited with 1".
    return Failure{u"usbip_server_failed"_s, said.isEmpty() ? u"usbipd exited with "_s + QString::number(code) : said};
  }
  return std::nullopt;
}

}  // namespace vn::plugins::shell_helper::usbip
