#include <QtWidgets/QApplication>

#include "app_helper.h"
#include "input_method_standin.h"
#include "main_start.h"
#include "provider_register.h"
#include "runner_standin.h"
#include "shell_helper_standin.h"
#include "start_mode.h"
#include "sub_window_engine.h"
#include "termination_signals.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(u"Vornic"_s);
  QApplication::setOrganizationName(u"Vornic"_s);

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const vn::app::StartMode mode = vn::app::parseStartMode(arguments);

  // A sub-window engine is a process of its own, started by the main window's window hub.
  if (mode.isSubWindow) {
    return runSubWindowEngine(arguments, ProviderRegister::offerForSubWindow());
  }

  // On this platform the executable is also the host that serves the native sides of the shell
  // helper (the single-instance lock, the hand-over of a second start, starting programs), of the
  // input-method switch and of the runner's channels.
  vn::plugins::shell_helper::install();
  vn::plugins::input_method::install();
  vn::plugins::runner::install(arguments);
  vn::app::quitOnTerminationSignals([] { return vn::plugins::runner::endSession(); });
  QCoro::Task<bool> starting = vn::app::MainStart::run(arguments);
  const int code = QApplication::exec();
  vn::app::MainStart::finish();
  vn::app::AppHelper::exitMainWindow();
  vn::plugins::runner::uninstall();
  vn::plugins::input_method::uninstall();
  vn::plugins::shell_helper::uninstall();
  return code;
}
