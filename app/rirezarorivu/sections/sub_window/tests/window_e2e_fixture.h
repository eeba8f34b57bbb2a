#pragma once

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "i_logger.h"
#include "multi_window_hub.h"

// Plays the main engine for end-to-end runs of real `app` sub-window processes: a private Xvfb on
// a display it picks itself, the window hub with its test seam, and the main window's handlers
// that the not yet built start-up would register (log lines, preferences, account facts).
class WindowE2eTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Spins the event loop until `done` or the time-out; the result of `done` at the end.
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
  // Runs vn-win-ctl while the event loop (and so the hub) keeps running.
  struct CtlResult {
    int exitCode = -1;
    QString out;
    QString err;
  };
  CtlResult ctl(const QStringList& arguments);
  // The argument lists of this process's child engines.
  static QList<QStringList> childCommandLines();
  static QList<qint64> childPids();
  // Waits until window `id` is connected and mapped; its X window id.
  qint64 waitForWindow(qint64 id);
  QString xwininfo(qint64 xid);
  QStringList callLogLines() const;
  QString childStderr(qint64 id) const;

  std::unique_ptr<vn::toolkit::MultiWindowHub> _hub;
  QProcess _xvfb;
  QString _display;
  QStringList _mainLog;                 // lines that reached the main window's log
  QHash<QString, QString> _preferences;  // the main window's app preferences
  QList<qint64> _connected;

 private:
  std::unique_ptr<ILogger> _sink;
};
