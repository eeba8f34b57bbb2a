#include "stack_commands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "demo_host_files.h"
#include "demo_qr_samples.h"
#include "demo_data.h"
#include "stack_rdp_server.h"
#include "stack_ssh_server.h"
#include "stack_state.h"
#include "stack_supervisor.h"

extern char** environ;

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kStartTimeoutMs = 90'000;
constexpr int kReadyFd = 3;
// The stand-in core's transfer rate in the demo (bytes per second), slow enough that progress shows.
constexpr int kDemoFileRate = 2 * 1024 * 1024;

void say(const QString& text) { std::printf("demo-stack: %s\n", text.toUtf8().constData()); }
void complain(const QString& text) {
  std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData());
}

QString shellQuoted(const QString& text) {
  QString quoted = text;
  return u'\'' + quoted.replace(u"'"_s, u"'\\''"_s) + u'\'';
}

// The last lines the supervisor wrote, for a failed start.
QString logTail(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
  return QString::fromUtf8(lines.mid(qMax(qsizetype(0), lines.size() - 5)).join('\n'));
}

// The supervisor's one-line report, or none when it ended (or did not answer) without one.
std::optional<QJsonObject> readReport(int fd) {
  QByteArray bytes;
  QElapsedTimer waited;
  waited.start();
  while (!bytes.contains('\n') && waited.elapsed() < kStartTimeoutMs) {
    pollfd ready{fd, POLLIN, 0};
    const int left = int(kStartTimeoutMs - waited.elapsed());
    if (::poll(&ready, 1, qMax(left, 0)) <= 0) break;
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, n);
  }
  const QJsonDocument report = QJsonDocument::fromJson(bytes.left(bytes.indexOf('\n')));
  if (!report.isObject()) return std::nullopt;
  return report.object();
}

void printSummary(const QJsonObject& state) {
  say(u"running (supervisor PID "_s + QString::number(state.value(u"supervisor"_s).toInteger()) +
      u", runtime folder "_s + state.value(u"runtimeDir"_s).toString() + u')');
  say(u"back end "_s + state.value(u"backend"_s).toObject().value(u"url"_s).toString() +
      u", push "_s + state.value(u"push"_s).toObject().value(u"url"_s).toString() +
      u", service Tarvel (this device "_s +
      state.value(u"service"_s).toObject().value(u"fastcode"_s).toString().mid(1) + u')');
}

bool processAlive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// A member of the group that has not ended. The supervisor is an orphan once its start returned,
// so after it ends it stays a zombie, which `kill(-group, 0)` still finds, until the machine's
// first process reaps it; some first processes reap only every second or two. A zombie holds no
// port, file or display any more.
bool groupHasLiveMember(pid_t group) {
  if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
  const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : pids) {
    bool number = false;
    name.toInt(&number);
    if (!number) continue;
    QFile stat(u"/proc/"_s + name + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // pid (comm) state ppid pgrp ...; the name may hold spaces and parentheses.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0) continue;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    if (fields.size() < 3 || fields[2].toLongLong() != group) continue;
    if (fields[0] != "Z" && fields[0] != "X") return true;
  }
  return false;
}

}  // namespace

int runStart(const DemoStackPaths& paths, std::optional<qint64> owner, bool join) {
  QString error;
  if (!ensurePrivateFolder(paths.stateDir, &error)) {
    complain(error);
    return 1;
  }
  // Two starts at once: the second waits here and then finds the first one's stack.
  FileLock starting;
  starting.take(paths.startLock(), true);
  if (const auto running = StackState::running(paths)) {
    const QString who =
        u"supervisor PID "_s + QString::number(running->value(u"supervisor"_s).toInteger());
    if (join) {
      say(u"joined the running stack ("_s + who + u')');
      return 0;
    }
    complain(u"a demo stack is already running ("_s + who + u", runtime folder "_s +
             running->value(u"runtimeDir"_s).toString() +
             u"); not starting a second copy (scripts/demo-stack stop ends it)"_s);
    return kWrongState;
  }
  if (owner && !processAlive(*owner)) {
    complain(u"the owner process "_s + QString::number(*owner) + u" is not running"_s);
    return 1;
  }
  QFile::remove(paths.stateFile());

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return 1;
  const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray log = QFile::encodeName(paths.supervisorLog());
  const QByteArray seed = QFile::encodeName(paths.seedPath);
  const QByteArray ownerText = owner ? QByteArray::number(*owner) : QByteArray();
  QList<QByteArray> arguments{program,  "supervise", "--ready-fd", QByteArray::number(kReadyFd),
                              "--seed", seed};
  if (owner) arguments << "--owner" << ownerText;
  std::vector<char*> argv;
  for (QByteArray& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A copy made by dup2 is kept across exec, the pipe's own descriptor is not.
  const int writeEnd = fds[1] == kReadyFd ? ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10) : fds[1];
  posix_spawn_file_actions_adddup2(&actions, writeEnd, kReadyFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session and process group of its own: a Ctrl-C at the caller's terminal does not reach
  // the stack, and the stack's processes are found and ended as one group.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t supervisor = 0;
  const int spawned =
      ::posix_spawn(&supervisor, program.constData(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (writeEnd != fds[1]) ::close(writeEnd);
  if (spawned != 0) {
    ::close(fds[0]);
    complain(u"cannot start the supervisor: "_s + QString::fromLocal8Bit(::strerror(spawned)));
    return 1;
  }
  const auto report = readReport(fds[0]);
  ::close(fds[0]);
  if (report && report->value(u"ready"_s).toBool()) {
    printSummary(StackState::running(paths).value_or(QJsonObject{}));
    return 0;
  }
  if (report) {
    complain(report->value(u"error"_s).toString());
  } else {
    ::kill(supervisor, SIGTERM);
    complain(u"the stack did not come up; the end of its log ("_s + paths.supervisorLog() +
             u"):\n"_s + logTail(paths.supervisorLog()));
  }
  return 1;
}

int runSupervise(const DemoStackPaths& paths, std::optional<qint64> owner, int readyFd) {
  // Nothing the stack makes is for other users: logs, settings, passwords alike.
  ::umask(077);
  if (readyFd >= 0) ::fcntl(readyFd, F_SETFD, FD_CLOEXEC);
  const auto report = [readyFd](const QJsonObject& message) {
    if (readyFd < 0) return;
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    [[maybe_unused]] const ssize_t written =
        ::write(readyFd, line.constData(), size_t(line.size()));
    ::close(readyFd);
  };
  StackSupervisor supervisor(paths, owner);
  QString error;
  if (!supervisor.start(&error)) {
    std::fprintf(stderr, "demo stack failed: %s\n", error.toUtf8().constData());
    report({{u"error"_s, error}});
    return 1;
  }
  QObject::connect(&supervisor, &StackSupervisor::finished, qApp,
                   [](int code) { QCoreApplication::exit(code); });
  report({{u"ready"_s, true}});
  return QCoreApplication::exec();
}

int runStop(const DemoStackPaths& paths) {
  const auto running = StackState::running(paths);
  if (!running) {
    say(u"not running"_s);
    return 0;
  }
  const auto pid = pid_t(running->value(u"supervisor"_s).toInteger());
  const auto group = pid_t(running->value(u"processGroup"_s).toInteger());
  if (pid <= 0 || group <= 0) {
    complain(u"the stack is still starting; try again in a moment"_s);
    return 1;
  }
  ::kill(pid, SIGTERM);
  QElapsedTimer waited;
  waited.start();
  while (FileLock::isHeld(paths.supervisorLock()) && waited.elapsed() < 20'000) QThread::msleep(20);
  if (FileLock::isHeld(paths.supervisorLock())) {
    // Still ours while it holds the lock, so the whole group may go.
    ::kill(-group, SIGKILL);
  }
  waited.restart();
  while (groupHasLiveMember(group) && waited.elapsed() < 5'000) QThread::msleep(20);
  if (groupHasLiveMember(group)) {
    complain(u"processes of the stack's group "_s + QString::number(group) +
             u" are still running"_s);
    return 1;
  }
  say(u"stopped"_s);
  return 0;
}

int runStatus(const DemoStackPaths& paths) {
  const auto running = StackState::running(paths);
  if (!running) {
    say(u"not running"_s);
    return kWrongState;
  }
  if (running->isEmpty()) {
    say(u"starting"_s);
    return 0;
  }
  printSummary(*running);
  say(u"started "_s + running->value(u"started"_s).toString() + u", process group "_s +
      QString::number(running->value(u"processGroup"_s).toInteger()) +
      (running->value(u"owner"_s).isDouble()
           ? u", ends with PID "_s + QString::number(running->value(u"owner"_s).toInteger())
           : QString()));
  for (const QString& part : {u"push"_s, u"backend"_s, u"service"_s}) {
    const QJsonObject process = running->value(part).toObject();
    const qint64 pid = process.value(u"pid"_s).toInteger();
    say(u"  "_s + part + u": PID "_s + QString::number(pid) +
        (processAlive(pid) ? u" running"_s : u" gone"_s) + u", log "_s +
        process.value(u"log"_s).toString());
  }
  const QJsonObject display = running->value(u"display"_s).toObject();
  const qint64 displayPid = display.value(u"pid"_s).toInteger();
  say(u"  remote display "_s + display.value(u"display"_s).toString() + u" ("_s +
      display.value(u"size"_s).toString() + u"): Xvfb PID "_s + QString::number(displayPid) +
      (processAlive(displayPid) ? u" running"_s : u" gone"_s) + u", cookie "_s +
      display.value(u"xauthority"_s).toString() + u", log "_s + display.value(u"log"_s).toString());
  return 0;
}

int runEnv(const DemoStackPaths& paths) {
  const auto running = StackState::running(paths);
  if (!running || running->isEmpty()) {
    complain(u"not running"_s);
    return kWrongState;
  }
  // The native sides' test parts (call logs, control sockets) load into an app on the stack only.
  const QString testParts = QCoreApplication::applicationDirPath() + u"/libvn-native-test-parts.so"_s;
  QList<std::pair<const char*, QString>> lines{
      {"VN_RUNTIME_DIR", running->value(u"runtimeDir"_s).toString()},
      {"VN_INSTALL_SETTINGS", running->value(u"installSettings"_s).toString()},
      {"VN_DEMO_BACKEND_URL", running->value(u"backend"_s).toObject().value(u"url"_s).toString()},
      {"VN_DEMO_PUSH_URL", running->value(u"push"_s).toObject().value(u"url"_s).toString()},
      {"VN_DEMO_STATE", paths.stateFile()},
      // The stand-in core's live console starts its shell there (made at first use).
      {"VN_STANDIN_CONSOLE_HOME", running->value(u"runtimeDir"_s).toString() + u"/console-home"_s},
      // The live hosts' remote machine, as the stand-in core and the tests reach it.
      {"VN_DEMO_REMOTE_DISPLAY", running->value(u"display"_s).toObject().value(u"display"_s).toString()},
      {"VN_DEMO_REMOTE_XAUTHORITY", running->value(u"display"_s).toObject().value(u"xauthority"_s).toString()},
      // The stand-in core's SSH tunnels lead to the stack's SSH server.
      {"VN_CORE_STANDIN_SSH_TARGET", running->value(u"ssh"_s).toObject().value(u"address"_s).toString()},
      // Its RDP tunnels lead to the stack's RDP server, which shares the remote display.
      {"VN_CORE_STANDIN_RDP_TARGET", running->value(u"rdp"_s).toObject().value(u"address"_s).toString()}};
  if (QFileInfo::exists(testParts)) lines.append({"VN_TEST_MODULES", testParts});
  lines.append({"VN_CORE_STANDIN_FILES", seedDemoHostFiles(running->value(u"runtimeDir"_s).toString(), paths.seedPath)});
  lines.append({"VN_CORE_STANDIN_FILE_RATE", QString::number(kDemoFileRate)});
  // The scanner's camera plays the newest picture of this folder; the samples lie beside it.
  lines.append({"VN_QR_CAMERA_DIR", writeDemoQrSamples(running->value(u"runtimeDir"_s).toString(),
                                                       running->value(u"installSettings"_s).toString(), paths.seedPath)});
  // The stand-in core's USB feature answers map and unmap requests by itself.
  lines.append({"VN_STANDIN_USBIP_AUTO", u"1"_s});
  // The simulated KVM box the plug-in talks to (vn-w8-ctl drives it).
  lines.append({"VN_W8_SOCKET", running->value(u"runtimeDir"_s).toString() + u"/w8-box.sock"_s});
  // The Bluetooth radio and its smart sockets (vn-ble-ctl drives them).
  lines.append({"VN_BLE_STANDIN", running->value(u"runtimeDir"_s).toString() + u"/ble-devices.sock"_s});
  for (const auto& [name, value] : lines) {
    std::printf("export %s=%s\n", name, shellQuoted(value).toUtf8().constData());
  }
  return 0;
}

int runReset(const DemoStackPaths& paths) {
  if (StackState::running(paths)) {
    complain(u"the stack is running; stop it first (demo-stack stop)"_s);
    return kWrongState;
  }
  QFile state(paths.accountState());
  if (state.exists() && !state.remove()) {
    complain(u"cannot remove "_s + paths.accountState() + u": "_s + state.errorString());
    return 1;
  }
  say(u"the back end forgot its sign-ins and tokens; the next start is a first one"_s);
  return 0;
}

int runAccount(const DemoStackPaths& paths) {
  QString error;
  const auto passwords = DemoData::readPasswords(paths.secretsFile(), &error);
  if (!passwords) {
    complain(error);
    return 1;
  }
  for (auto it = passwords->begin(); it != passwords->end(); ++it) {
    std::printf("Demo account: %s  password: %s\n", it.key().toUtf8().constData(),
                it.value().toUtf8().constData());
  }
  std::printf("(kept in %s, readable by you alone)\n", paths.secretsFile().toUtf8().constData());
  // The back end's default; `vn-backend-ctl` with {"cmd":"verify.contact_code"} sets another.
  std::printf("Contact code (unlock by phone or mail): 246810\n");
  if (const auto ssh = readSshAccount(paths.sshAccountFile(), &error)) {
    std::printf("SSH account: %s  password: %s\n(kept in %s, readable by you alone)\n", ssh->user.toUtf8().constData(),
                ssh->password.toUtf8().constData(), paths.sshAccountFile().toUtf8().constData());
  }
  if (const auto rdp = readRdpAccount(paths.rdpAccountFile(), &error)) {
    std::printf("RDP account: %s  password: %s\n(kept in %s, readable by you alone)\n", rdp->user.toUtf8().constData(),
                rdp->password.toUtf8().constData(), paths.rdpAccountFile().toUtf8().constData());
  }
  return 0;
}

}  // namespace vn::demo_stack
