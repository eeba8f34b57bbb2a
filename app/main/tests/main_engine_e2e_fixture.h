#pragma once

#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "temp_dir_test.h"

// The main window's start-up steps run in this test process, with every folder in a temporary
// one, a private Xvfb for the sub-window engines and the window hub's test seam on. Sub-windows
// are real `app` processes; vn-win-ctl drives them from outside.
class MainEngineE2eTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main window's start-up, as main() runs it: paths and stores, window hub and handlers, log.
  void startMain();
  // The exit steps; afterwards startMain() again is a restart of the main window.
  void stopMain();

  // A new sub-window engine, connected; its window id.
  qint64 openSubWindow(const QString& rootType = QStringLiteral("unknown"));
  struct CtlResult {
    int exitCode = -1;
    QString out;
    QString err;
  };
  CtlResult ctl(const QStringList& arguments);
  // The environment the sub-window engines start with (their display among it); a change reaches
  // the engines started after it.
  const QProcessEnvironment& childEnvironment() const { return _childEnvironment; }
  void setChildVariable(const QString& name, const QString& value);
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

  QString logFolder() const { return filePath(QStringLiteral("data/Pexa/Tarvel/log")); }
  QStringList logLines() const;

 private:
  QProcess _xvfb;
  QProcessEnvironment _childEnvironment;
  std::unique_ptr<QWidget> _mainWindow;
  QList<qint64> _connected;
  bool _running = false;
};
