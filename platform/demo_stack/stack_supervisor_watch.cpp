// What ends a running stack (a signal, the owner's end, a child's end) and how it ends.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "stack_supervisor.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

// At file scope because a signal handler is given nothing but the signal's number. -1 means the
// pipe is not made yet; once made it is kept for the life of the process.
int gSignalPipe[2] = {-1, -1};

// Can interrupt the program anywhere, so it does no more than write(), which is async-signal-safe;
// the stop itself runs later in the event loop. A write refused by a full pipe is let go, since
// the bytes already waiting wake the reader.
void onStopSignal(int number) {
  const char byte = char(number);
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

bool StackSupervisor::watchSignals(QString* error) {
  // A second call keeps the pipe it finds. O_NONBLOCK matters at both ends: the handler must not
  // hang on a full pipe, and the draining loop below ends when read() finds nothing.
  if (gSignalPipe[0] < 0 && ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = u"cannot watch for signals"_s;
    return false;
  }
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  ::sigemptyset(&action.sa_mask);
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  _signalNotifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
  connect(_signalNotifier.get(), &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    // Empties the pipe, otherwise the notifier would fire again. The last byte read stays in
    // `byte`: SIGHUP (1) and then SIGTERM (15) before the loop gets here are reported as signal
    // 15.
    while (::read(gSignalPipe[0], &byte, 1) == 1) {
    }
    stop(u"asked to stop (signal "_s + QString::number(int(byte)) + u')', 0);
  });
  return true;
}

bool StackSupervisor::watchOwner(QString* error) {
  if (!_owner) return true;
  const auto pid = static_cast<pid_t>(*_owner);
  // A process descriptor becomes readable when the process ends and never names another one,
  // unlike a process id the system may hand out again.
  _ownerFd = int(::syscall(SYS_pidfd_open, pid, 0));
  // Only ESRCH proves that the owner is gone. Another failure leaves _ownerFd negative and falls
  // through to the timer.
  if (_ownerFd < 0 && errno == ESRCH) {
    *error = u"the owner process "_s + QString::number(pid) + u" is not running"_s;
    return false;
  }
  if (_ownerFd >= 0) {
    ::fcntl(_ownerFd, F_SETFD, FD_CLOEXEC);
    _ownerNotifier = std::make_unique<QSocketNotifier>(_ownerFd, QSocketNotifier::Read);
    connect(_ownerNotifier.get(), &QSocketNotifier::activated, this,
            [this, pid] { stop(u"its owner "_s + QString::number(pid) + u" ended"_s, 0); });
    return true;
  }
  // Kernels before 5.3 have no process descriptors: look every 200 ms.
  _ownerTimer = std::make_unique<QTimer>();
  connect(_ownerTimer.get(), &QTimer::timeout, this, [this, pid] {
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM also means that it
    // exists, so ESRCH alone counts as its end.
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
      stop(u"its owner "_s + QString::number(pid) + u" ended"_s, 0);
    }
  });
  _ownerTimer->start(200);
  return true;
}

void StackSupervisor::onChildEnded(const Child& child) {
  // stop() ends the children itself, and those ends must not be reported as failures.
  if (_stopping) return;
  if (child.displayPart) {
    std::fprintf(stderr, "demo stack: the remote display's %s ended (exit code %d); the stack goes on\n",
                 qPrintable(child.name), child.process->exitCode());
    return;
  }
  stop(child.name + u" ended by itself (exit code "_s + QString::number(child.process->exitCode()) +
           u"); its log: "_s + child.log,
       1);
}

void StackSupervisor::stop(const QString& reason, int exitCode) {
  // The first reason and exit code win: a signal and the owner's end arriving together still stop
  // the stack once.
  if (_stopping) return;
  _stopping = true;
  std::fprintf(stderr, "demo stack stopping: %s\n", reason.toUtf8().constData());
  // Goes from the last entry to the first, and asks all of them before waiting for one, so that
  // their shutdowns overlap.
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    if ((*it)->process->state() != QProcess::NotRunning) (*it)->process->terminate();
  }
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    QProcess* process = (*it)->process;
    // A child that ignores the request gets 5 seconds, then a kill and up to 2 seconds more, so it
    // holds up the stop for about 7 seconds.
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(5000)) {
      process->kill();
      process->waitForFinished(2000);
    }
  }
  // Whatever the stand-ins started (certificate tools, helpers) is in the stack's group too. The
  // supervisor's own handler takes the signal; a supervisor run by hand in a shell's group
  // leaves that group alone.
  if (::getpgrp() == ::getpid()) ::kill(-::getpgrp(), SIGTERM);
  removeRemoteDisplayFiles();
  QFile::remove(_paths.stateFile());
  // Sent last, after the waits and the removals, so that whoever acts on it does not cut them
  // short.
  Q_EMIT finished(exitCode);
}

QJsonObject StackSupervisor::state() const {
  QJsonObject service;
  QJsonArray logs{_paths.supervisorLog()};
  for (const auto& child : _children) {
    logs.append(child->log);
    if (child->name == u"service"_s) {
      service = {{u"pid"_s, child->process->processId()},
                 {u"fastcode"_s, _device.value(u"fastcode"_s)},
                 {u"control"_s, QString(_runtimeDir + u"/service-ctl.sock"_s)},
                 {u"callLog"_s, QString(_runtimeDir + u"/service.log"_s)},
                 {u"log"_s, child->log}};
    }
  }
  return {{u"supervisor"_s, qint64(::getpid())},
          {u"processGroup"_s, qint64(::getpgrp())},
          {u"owner"_s, _owner ? QJsonValue(*_owner) : QJsonValue()},
          {u"started"_s, _started},
          {u"runtimeDir"_s, _runtimeDir},
          {u"installSettings"_s, QString(_runtimeDir + u"/install-settings.ini"_s)},
          {u"dataDir"_s, _paths.dataDir},
          {u"seed"_s, _paths.seedPath},
          {u"account"_s, _account},
          {u"service"_s, service},
          {u"backend"_s, _backend},
          {u"push"_s, _push},
          {u"display"_s, _display},
          {u"ssh"_s, _ssh},
          {u"rdp"_s, _rdp},
          {u"logs"_s, logs}};
}

}  // namespace vn::demo_stack
