// The main window's own message table behind a real window hub on a display of its own, with the
// stand-in service and back end of the account manager's tests: sub-window engines (`app`) connect
// to it and vn-win-ctl asks it in their name.
#pragma once

#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

#include <sys/prctl.h>

#include <csignal>
#include <memory>

#include "account_mgr_fixture.h"
#include "app_main_window_manager.h"
#include "app_main_window_message_dispatch.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "main_client_e2e.h"
#include "main_window_host.h"
#include "multi_window.h"
#include "multi_window_hub.h"
#include "wait_until.h"
#include "window_identity.h"

namespace account_test {

using namespace Qt::Literals::StringLiterals;

// Runs sub-window engines as real child processes against a hub living in the test process, so
// messages cross the same boundary as in the app. The suite shares one service, while each test
// gets its own Xvfb, hub and list of connected ids. SetUp must finish before openSubWindow, whose
// returned id is what ask passes as the sender. The window managers are process-wide singletons,
// so they are cleared on both sides of a test.
class MainTableHubTest : public AccountMgrTest {
 protected:
  static void SetUpTestSuite() {
    AccountMgrTest::SetUpTestSuite();
    service = vn::service_e2e::startServiceWithMainClient();
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    AccountMgrTest::TearDownTestSuite();
  }
  void SetUp() override {
    AccountMgrTest::SetUp();
    ASSERT_NE(service, nullptr) << "the stand-in service did not start";
    // Set before systemEnvironment() is copied below, so the engines inherit it too.
    qputenv("VN_WINDOW_TEST_SEAM", "1");
    xvfb.setProgram(u"Xvfb"_s);
    // With -displayfd 1 the server picks a free display number itself and prints it on standard
    // output, so parallel runs do not collide.
    xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s,
                       u"-noreset"_s});
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before exec: the kernel ends Xvfb even if the test process dies without
    // reaching TearDown.
    xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    xvfb.start();
    ASSERT_TRUE(xvfb.waitForStarted(5000)) << "Xvfb is not installed";
    QByteArray number;
    // The number may arrive in pieces, so only the newline ends it: "1" read early from "12\n"
    // would name display :1 instead of :12.
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          xvfb.waitForReadyRead(50);
          number += xvfb.readAllStandardOutput();
          return number.contains('\n');
        },
        10000));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(number.trimmed()));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"XAUTHORITY"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);

    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    hub = std::make_unique<vn::toolkit::MultiWindowHub>();
    hub->setAppPath(QString::fromUtf8(VN_APP_PATH));
    hub->setChildEnvironment(environment);
    QString error;
    ASSERT_TRUE(hub->listen(&error)) << error.toStdString();
    // Connected before any window is created, so no id can be missed.
    QObject::connect(hub.get(), &vn::toolkit::MultiWindowHub::windowConnected,
                     [this](qint64 id) { connected.append(id); });
    WindowIdentity::share().clear();
    followWindowIdentity(*hub);
    vn::toolkit::MultiWindow::setInstance(hub.get());
    // The main window's real table, rules included.
    AppWindowManager::share().init([] { AppMainWindowMessageDispatch::initListener(); });
  }
  void TearDown() override {
    // The instance is a raw pointer to the hub, so it is cleared before the hub is destroyed.
    vn::toolkit::MultiWindow::setInstance(nullptr);
    hub.reset();
    WindowIdentity::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppMainWindowManager::share().clear();
    AppWindowManager::share().resetForTest();
    xvfb.terminate();
    xvfb.waitForFinished(3000);
    AccountMgrTest::TearDown();
  }

  // A real sub-window engine of `rootType`, once it has connected.
  QString openSubWindow(const QString& rootType) {
    // The type is pasted into the JSON unescaped, so it must hold no quotes or backslashes:
    // advertising gives {"rootType":"advertising"}.
    const qint64 id = vn::test::awaitTask(hub->createWindow(u"{\"rootType\":\""_s + rootType + u"\"}"_s));
    EXPECT_TRUE(vn::test::waitUntil([&] { return connected.contains(id); }, 20000)) << "window " << id;
    return QString::number(id);
  }
  // What the main window answers `method` with `payload` asked by window `from`.
  QString ask(const QString& from, const QString& method, const QString& payload = u"{}"_s) {
    QProcess process;
    process.start(QString::fromUtf8(VN_WIN_CTL_PATH), {u"invoke"_s, u"--from"_s, from, u"0"_s, method, payload});
    if (!process.waitForStarted(5000)) return u"<no vn-win-ctl>"_s;
    // Waits with events running, not with waitForFinished: the hub that has to answer lives in
    // this same thread, and blocking it would stall the reply.
    vn::test::waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }
  static inline vn::service_e2e::ServiceRun* service = nullptr;
  QProcess xvfb;
  std::unique_ptr<vn::toolkit::MultiWindowHub> hub;
  // Ids are only added, so one here means the window connected once, not that it is still open.
  QList<qint64> connected;
};

}  // namespace account_test
