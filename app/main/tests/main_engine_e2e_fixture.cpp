/*
 * Runs a main window inside the test process and real sub-window engines on a private X display.
 * Setup starts the display server, builds the engines' environment from the display number it
 * reports, then brings up the main window and its hub. Opening a sub-window relies on the ids that
 * the hub's connect signal collects, so the start-up must come first.
 */
#include "main_engine_e2e_fixture.h"
#include "wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <sys/prctl.h>

#include <csignal>
#include <unistd.h>

#include "app_helper.h"
#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "main_window_host.h"
#include "multi_window_hub.h"

using namespace Qt::Literals::StringLiterals;

void MainEngineE2eTest::SetUp() {
  vn::test::TempDirTest::SetUp();
  qputenv("VN_WINDOW_TEST_SEAM", "1");
  _xvfb.setProgram(u"Xvfb"_s);
  // With -displayfd 1 the server picks a free display itself and writes its number to standard
  // output. -noreset keeps it from resetting when its last client leaves, as happens between
  // sub-windows.
  _xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s,
                      u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
  _xvfb.setStandardErrorFile(QProcess::nullDevice());
  // If the test process dies without reaching TearDown, the kernel ends the display server too.
  _xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  _xvfb.start();
  ASSERT_TRUE(_xvfb.waitForStarted(5000)) << "Xvfb is not installed";
  QByteArray number;
  QElapsedTimer timer;
  timer.start();
  // The number can arrive in pieces, so only the newline ends it: "1" then "2\n" gives display
  // ":12".
  while (!number.contains('\n') && timer.elapsed() < 10000) {
    _xvfb.waitForReadyRead(200);
    number += _xvfb.readAllStandardOutput();
  }
  ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";

  _childEnvironment = QProcessEnvironment::systemEnvironment();
  _childEnvironment.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(number.trimmed()));
  _childEnvironment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  _childEnvironment.remove(u"XAUTHORITY"_s);
  // A socket path that does not exist keeps the engines off the desktop's own session bus.
  _childEnvironment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
  startMain();
}

void MainEngineE2eTest::TearDown() {
  // Not running when SetUp stopped early or the test already called stopMain().
  if (_running) stopMain();
  _xvfb.terminate();
  _xvfb.waitForFinished(3000);
}

void MainEngineE2eTest::startMain() {
  PathRoots roots;
  roots.appDataRoaming = filePath(u"data"_s);
  roots.appSupport = filePath(u"support/Vornic"_s);
  roots.desktop = filePath(u"desktop"_s);
  roots.installDir = filePath(u"install/bin"_s);
  vn::app::AppHelper::initSoftConfig(roots);
  _mainWindow = std::make_unique<QWidget>();
  ASSERT_TRUE(vn::app::AppHelper::initSubWindowManager(_mainWindow.get()));
  vn::toolkit::MultiWindowHub* hub = mainWindowHub();
  hub->setAppPath(QString::fromUtf8(VN_APP_PATH));
  hub->setChildEnvironment(_childEnvironment);
  QObject::connect(hub, &vn::toolkit::MultiWindowHub::windowConnected,
                   [this](qint64 id) { _connected.append(id); });
  EXPECT_EQ(vn::test::awaitTask(vn::app::AppHelper::initLogger(), std::chrono::seconds(10)),
            logFolder());
  _running = true;
}

// The managers are singletons that outlive the window, so their entries are cleared before a
// restart; old ids in _connected would satisfy a later wait.
void MainEngineE2eTest::stopMain() {
  vn::app::AppHelper::exitMainWindow();
  AppMainWindowsListenerManager::share().clear();
  AppMainWindowManager::share().clear();
  AppWindowManager::share().resetForTest();
  _mainWindow.reset();
  _connected.clear();
  _running = false;
}

qint64 MainEngineE2eTest::openSubWindow(const QString& rootType) {
  // The type is pasted in unescaped, so it must hold no quotes or backslashes.
  const QString start = u"{\"rootType\":\""_s + rootType + u"\"}"_s;
  const qint64 id = vn::test::awaitTask(mainWindowHub()->createWindow(start));
  EXPECT_TRUE(waitUntil([&] { return _connected.contains(id); }, 20000)) << "window " << id;
  return id;
}

void MainEngineE2eTest::setChildVariable(const QString& name, const QString& value) {
  _childEnvironment.insert(name, value);
  if (vn::toolkit::MultiWindowHub* hub = mainWindowHub()) hub->setChildEnvironment(_childEnvironment);
}

bool MainEngineE2eTest::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  return vn::test::waitUntil(done, timeoutMs);
}

MainEngineE2eTest::CtlResult MainEngineE2eTest::ctl(const QStringList& arguments) {
  QProcess process;
  process.start(QString::fromUtf8(VN_WIN_CTL_PATH), arguments);
  CtlResult result;
  if (!process.waitForStarted(5000)) return result;
  // The hub that answers the tool lives in this process; a blocking waitForFinished() would keep
  // it from answering.
  waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
  result.exitCode = process.exitCode();
  result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  result.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
  return result;
}

QStringList MainEngineE2eTest::logLines() const {
  QFile file(logFolder() + u"/shell.log"_s);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n');
}
