#include "window_manager_session.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <sys/prctl.h>

#include <csignal>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {

WindowManagerSession::WindowManagerSession(const VirtualDisplay& display) {
  _process.setProcessEnvironment(display.environmentFor());
  _process.setProgram(u"openbox"_s);
  _process.setArguments({u"--sm-disable"_s});
  _process.setStandardOutputFile(QProcess::nullDevice());
  _process.setStandardErrorFile(QProcess::nullDevice());
  _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  _process.start();
  if (!_process.waitForStarted(5000)) return;
  QElapsedTimer timer;
  timer.start();
  // Generous: on a loaded machine openbox can take many seconds to take the screen over.
  while (timer.elapsed() < 40000) {
    if (_process.state() == QProcess::NotRunning) return;
    QProcess probe;
    probe.setProcessEnvironment(display.environmentFor());
    probe.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
    probe.waitForFinished(2000);
    if (probe.readAllStandardOutput().contains("window id")) {
      // The check window comes before the manager has taken the screen over; let it finish.
      QThread::msleep(300);
      _ready = true;
      return;
    }
    QThread::msleep(50);
  }
}

WindowManagerSession::~WindowManagerSession() {
  _process.terminate();
  if (!_process.waitForFinished(3000)) _process.kill();
}

}  // namespace vn::test
