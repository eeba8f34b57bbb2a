// The remote machine that the demo's live hosts show: a second X display of the stack's own.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <signal.h>

#include <cstdio>

#include "demo_data.h"
#include "stack_supervisor.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kDisplayTimeoutMs = 20'000;
constexpr auto kDisplaySize = "1600x900x24";
// The remote desktop's colour, so a picture of it is known at a glance.
constexpr auto kRootColour = "#1E6E5A";

QByteArray counted(const QByteArray& field) {
  QByteArray bytes;
  bytes.append(char((field.size() >> 8) & 0xff)).append(char(field.size() & 0xff)).append(field);
  return bytes;
}

// One cookie for any address and display number ("wild" family, no number): the display's
// number is known only once the server has chosen it.
QByteArray cookieFile(const QByteArray& cookie) {
  return QByteArray("\xff\xff", 2) + counted({}) + counted({}) + counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
}

// The display number Xvfb wrote (-displayfd) as the first line of its log that is a number.
std::optional<int> displayNumberIn(const QString& log) {
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QByteArray& line : file.readAll().split('\n')) {
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    if (ok && number >= 0) return number;
  }
  return std::nullopt;
}

}  // namespace

bool StackSupervisor::startRemoteDisplay(QString* error) {
  const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
  const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
  const QString xterm = QStandardPaths::findExecutable(u"xterm"_s);
  const QString xsetroot = QStandardPaths::findExecutable(u"xsetroot"_s);
  for (const auto& [name, path] : {std::pair{u"Xvfb"_s, xvfb}, {u"openbox"_s, openbox}, {u"xterm"_s, xterm},
                                   {u"xsetroot"_s, xsetroot}}) {
    if (path.isEmpty()) {
      *error = u"the remote display needs "_s + name + u" (scripts/install-deps installs it)"_s;
      return false;
    }
  }
  const QString xauthority = _runtimeDir + u"/remote-display.xauth"_s;
  QByteArray cookie(16, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(cookie.data()), 4);
  if (!writePrivateFile(xauthority, cookieFile(cookie), error)) return false;

  Child* server = launch(u"display"_s, xvfb,
                         {u"-displayfd"_s, u"1"_s, u"-auth"_s, xauthority, u"-screen"_s, u"0"_s,
                          QString::fromLatin1(kDisplaySize), u"-nolisten"_s, u"tcp"_s, u"-noreset"_s},
                         error);
  if (server == nullptr) return false;
  server->displayPart = true;
  QElapsedTimer waited;
  waited.start();
  std::optional<int> number;
  while (!(number = displayNumberIn(server->log))) {
    if (server->process->state() == QProcess::NotRunning || waited.elapsed() > kDisplayTimeoutMs) {
      *error = u"the remote display did not start: "_s + logTail(server->log);
      return false;
    }
    QThread::msleep(20);
  }
  const QString display = u":"_s + QString::number(*number);
  const QHash<QString, QString> environment{
      {u"DISPLAY"_s, display}, {u"XAUTHORITY"_s, xauthority}, {u"VN_DEMO_STACK_DIR"_s, _paths.stateDir},
      // What is typed on the demo's remote shell is nobody's history.
      {u"HISTFILE"_s, u"/dev/null"_s}};

  QProcess root;
  QProcessEnvironment rootEnvironment = QProcessEnvironment::systemEnvironment();
  for (auto it = environment.begin(); it != environment.end(); ++it) rootEnvironment.insert(it.key(), it.value());
  root.setProcessEnvironment(rootEnvironment);
  root.start(xsetroot, {u"-solid"_s, QString::fromLatin1(kRootColour)});
  if (!root.waitForFinished(kDisplayTimeoutMs) || root.exitCode() != 0) {
    *error = u"cannot colour the remote display's root: "_s + QString::fromUtf8(root.readAllStandardError());
    return false;
  }
  // The terminal maps itself before the window manager runs, which then takes it over: a map
  // request that reaches a window manager still starting up may never be answered.
  Child* terminal = launch(u"display-terminal"_s, xterm,
                           {u"-geometry"_s, u"100x30+80+60"_s, u"-fa"_s, u"DejaVu Sans Mono"_s, u"-fs"_s, u"12"_s,
                            u"-title"_s, u"Remote shell"_s,
                            // The demo machine's own clean shell: a user's start-up files (a tool
                            // waiting on its lock, a slow prompt) would keep it from reading what is
                            // typed into the session for as long as they run.
                            u"-e"_s, u"/bin/bash"_s, u"--noprofile"_s, u"--norc"_s, u"-i"_s},
                           error, environment);
  if (terminal == nullptr) return false;
  terminal->displayPart = true;
  QProcess mapped;
  mapped.setProcessEnvironment(rootEnvironment);
  mapped.start(u"xdotool"_s, {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^Remote shell$"_s});
  if (!mapped.waitForFinished(kDisplayTimeoutMs)) {
    mapped.kill();
    mapped.waitForFinished(1000);
    std::fprintf(stderr, "demo stack: the remote display's terminal did not show within %d s\n",
                 kDisplayTimeoutMs / 1000);
  }
  Child* manager = launch(u"display-wm"_s, openbox, {u"--sm-disable"_s}, error, environment);
  if (manager == nullptr) return false;
  manager->displayPart = true;
  _display = {{u"display"_s, display},
              {u"xauthority"_s, xauthority},
              {u"size"_s, QString::fromLatin1(kDisplaySize)},
              {u"pid"_s, server->process->processId()},
              {u"windowManagerPid"_s, manager->process->processId()},
              {u"terminalPid"_s, terminal->process->processId()},
              {u"log"_s, server->log}};
  std::fprintf(stderr, "demo stack: remote display %s (Xvfb PID %lld)\n", qPrintable(display),
               server->process->processId());
  return true;
}

void StackSupervisor::removeRemoteDisplayFiles() {
  const QString display = _display.value(u"display"_s).toString();
  QFile::remove(_display.value(u"xauthority"_s).toString());
  if (display.isEmpty()) return;
  // A server that was killed leaves its lock and socket; they go when they name our server.
  const QString number = display.mid(1);
  QFile lock(u"/tmp/.X"_s + number + u"-lock"_s);
  if (lock.open(QIODevice::ReadOnly) &&
      lock.readAll().trimmed().toLongLong() == _display.value(u"pid"_s).toInteger() &&
      ::kill(pid_t(_display.value(u"pid"_s).toInteger()), 0) != 0) {
    lock.close();
    QFile::remove(lock.fileName());
    QFile::remove(u"/tmp/.X11-unix/X"_s + number);
  }
}

}  // namespace vn::demo_stack
