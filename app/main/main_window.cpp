#include "main_window.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(u"mainWindow"_s);
  setWindowTitle(u"Vornic"_s);
  resize(kDefaultWidth, kDefaultHeight);
}

}  // namespace vn::app
