#include <QtWidgets/QApplication>

#include "main_window.h"
#include "start_mode.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(u"Vornic"_s);
  QApplication::setOrganizationName(u"Vornic"_s);

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const vn::app::StartMode mode = vn::app::parseStartMode(arguments);

  // A sub-window engine is its own process; until the window framework takes over its start it
  // shows an empty frame named after its window id.
  vn::app::MainWindow window;
  if (mode.isSubWindow) {
    window.setWindowTitle(u"Vornic "_s + mode.windowId);
  }
  window.show();
  return QApplication::exec();
}
