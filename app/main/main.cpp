#include <QtWidgets/QApplication>

#include "app_helper.h"
#include "main_window.h"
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
    return runSubWindowEngine(arguments);
  }

  vn::app::quitOnTerminationSignals();
  vn::app::MainWindow window;
  QCoro::Task<> starting = vn::app::AppHelper::startMainWindow(&window);
  window.show();
  const int code = QApplication::exec();
  vn::app::AppHelper::exitMainWindow();
  return code;
}
