#pragma once

#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vn::app {

class MainWindow;

// The main window's start, in its fixed order: idle-frame pacing, the single-instance check, the
// USB-over-IP helper's login data, the push channel, paths and log, the TLS trust, the screen
// metrics, the classic client's hand-over, the core warm-up, the provider scope, and the window
// with its root. Owns the scope and the window until finish().
class MainStart final {
 public:
  MainStart() = delete;

  // False when this process is not to become the main window (a hand-over or a refused start);
  // the process then ends by itself.
  static QCoro::Task<bool> run(QStringList args);
  static MainWindow* window();
  // Runs `task` once the main window has painted its first frame (or, for a window that stays
  // hidden, when the core's warm-up starts without one); at once when that moment has passed or
  // this process shows no main window. For start work the first frame does not need.
  static void afterFirstFrame(std::function<void()> task);
  // The window and the scope go, before the exit steps close the stores and the log.
  static void finish();

 private:
  static QCoro::Task<bool> runSteps(QStringList args);
};

}  // namespace vn::app
