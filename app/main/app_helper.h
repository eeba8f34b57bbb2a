#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "vn_path_provider.h"

class QWidget;

namespace vn::app {

// The main window's start-up and exit steps, in the order main() runs them.
class AppHelper final {
 public:
  AppHelper() = delete;

  // Path definitions on `roots`, and the stores' folder: the user application-support folder.
  static void initSoftConfig(PathRoots roots = PathRoots::fromSystem());
  // Opens the window hub beside `mainWindow` and registers the main window's message handlers.
  // False (and a logged error) when the hub cannot listen: the app then runs without sub-windows.
  static bool initSubWindowManager(QWidget* mainWindow);
  // Resolves the log folder (the preference "logpath", else the program's log folder), starts
  // the file log there and installs it in the facade. Gives the folder.
  static QCoro::Task<QString> initLogger();
  // The account's audit observer, alone in the hub.
  static void registerAccountAuthObserver();
  // The language setting's start (the last step): the stored language, the service's language,
  // the request headers' locale.
  static QCoro::Task<> initLocale();
  // Everything above, in order, with the main window's theme mode read once the stores are open;
  // `mainWindow` must outlive the run.
  static QCoro::Task<> startMainWindow(QWidget* mainWindow);
  // Exit: the window hub, then every open box, then the log file last. Blocks until done.
  static void exitMainWindow();
};

}  // namespace vn::app
