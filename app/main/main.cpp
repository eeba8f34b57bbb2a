#include <QtWidgets/QApplication>

#include "main_window.h"
#include "start_mode.h"
#include "sub_window_engine.h"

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

  vn::app::MainWindow window;
  window.show();
  return QApplication::exec();
}
