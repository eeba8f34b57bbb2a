// vn-win-ctl: drives the window hub's test seam from the command line.

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cstdio>

#include "hub_test_seam.h"
#include "runtime_dir.h"
#include "win_ctl_client.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty() || args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
    std::fputs(vn::toolkit::winCtlUsage(), args.isEmpty() ? stderr : stdout);
    return args.isEmpty() ? 2 : 0;
  }
  QString socketPath;
  if (args.value(0) == u"--socket"_s) {
    socketPath = args.value(1);
    args = args.mid(2);
  }
  if (socketPath.isEmpty()) {
    QString error;
    const QString dir = vn::toolkit::ensureRuntimeDir(&error);
    if (dir.isEmpty()) {
      std::fprintf(stderr, "vn-win-ctl: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    socketPath = dir + u'/' + vn::toolkit::HubTestSeam::controlSocketName();
  }
  const vn::toolkit::WinCtlRun run = vn::toolkit::runWinCtl(args, socketPath);
  std::fputs(run.out.toUtf8().constData(), stdout);
  std::fputs(run.err.toLocal8Bit().constData(), stderr);
  return run.code;
}
