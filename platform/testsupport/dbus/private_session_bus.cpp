#include "private_session_bus.h"

#include <QtCore/QElapsedTimer>

#include <sys/prctl.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace vn::test {

PrivateSessionBus::PrivateSessionBus() {
  _daemon.setProgram(u"dbus-daemon"_s);
  _daemon.setArguments({u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s,
                        u"--address=unix:tmpdir=/tmp"_s});
  _daemon.setStandardErrorFile(QProcess::nullDevice());
  // The bus ends with the test process, also when that dies.
  _daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  _daemon.start();
  if (!_daemon.waitForStarted(5000)) return;
  QByteArray line;
  QElapsedTimer timer;
  timer.start();
  while (!line.contains('\n') && timer.elapsed() < 10000) {
    _daemon.waitForReadyRead(100);
    line += _daemon.readAllStandardOutput();
  }
  _address = QString::fromUtf8(line.trimmed());
}

PrivateSessionBus::~PrivateSessionBus() {
  if (_daemon.state() == QProcess::NotRunning) return;
  _daemon.terminate();
  if (!_daemon.waitForFinished(3000)) _daemon.kill();
  _daemon.waitForFinished(1000);
}

}  // namespace vn::test
