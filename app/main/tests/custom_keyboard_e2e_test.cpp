// The keyboard-shortcut store as session windows reach it: the main window's own message table,
// the account signed in on the stand-in back end, and real session-window senders (vn-win-ctl
// speaks for a real `app` sub-window engine) writing into the account's host folder.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <sys/prctl.h>

#include <csignal>

#include "account_mgr_fixture.h"
#include "login_app_account.h"
#include "main_client_e2e.h"
#include "rpc_info_report_helper.h"
#include "app_main_window_manager.h"
#include "app_main_window_message_dispatch.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "main_window_host.h"
#include "multi_window.h"
#include "multi_window_hub.h"
#include "wait_until.h"
#include "custom_keyboard_hive_storage.h"
#include "pexa_path_define.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include "window_identity.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class CustomKeyboardE2eTest : public AccountMgrTest {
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
    qputenv("VN_WINDOW_TEST_SEAM", "1");
    xvfb.setProgram(u"Xvfb"_s);
    xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    xvfb.start();
    ASSERT_TRUE(xvfb.waitForStarted(5000)) << "Xvfb is not installed";
    QByteArray number;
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
    QObject::connect(hub.get(), &vn::toolkit::MultiWindowHub::windowConnected,
                     [this](qint64 id) { connected.append(id); });
    WindowIdentity::share().clear();
    followWindowIdentity(*hub);
    vn::toolkit::MultiWindow::setInstance(hub.get());
    // The main window's real table, rules included.
    AppWindowManager::share().init([] { AppMainWindowMessageDispatch::initListener(); });
  }
  void TearDown() override {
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

  QString openSubWindow() {
    const qint64 id = vn::test::awaitTask(hub->createWindow(u"{\"rootType\":\"remote\"}"_s));
    EXPECT_TRUE(vn::test::waitUntil([&] { return connected.contains(id); }, 20000)) << "window " << id;
    return QString::number(id);
  }
  // What the main window answers `method` with `payload` asked by window `from`.
  QString ask(const QString& from, const QString& method, const QString& payload = u"{}"_s) {
    QProcess process;
    process.start(QString::fromUtf8(VN_WIN_CTL_PATH), {u"invoke"_s, u"--from"_s, from, u"0"_s, method, payload});
    if (!process.waitForStarted(5000)) return u"<no vn-win-ctl>"_s;
    vn::test::waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }
  // The ids of the host's stored list, in order, as the main window answers them.
  QStringList storedIds(const QString& from, const QString& remoteId) {
    // vn-win-ctl prints a text answer as a JSON string: the stored list's own JSON inside.
    const QByteArray printed =
        ask(from, u"getKeyboardShortcutList"_s, u"{\"remoteId\":\""_s + remoteId + u"\"}"_s).toUtf8();
    const QString text = QJsonDocument::fromJson("[" + printed + "]").array().at(0).toString();
    QStringList ids;
    for (const QJsonValue& entry : QJsonDocument::fromJson(text.toUtf8()).array()) {
      ids << entry.toObject().value(u"id"_s).toString();
    }
    return ids;
  }
  static QString item(const QString& id) {
    return u"{\"remoteId\":\"123\",\"shortcutJson\":{\"id\":\""_s + id +
           u"\",\"name\":\"\",\"shortcutType\":\"custom\",\"vkCodes\":[{\"vkCode\":17}],\"enabled\":true}}"_s;
  }

  static inline vn::service_e2e::ServiceRun* service = nullptr;
  QProcess xvfb;
  std::unique_ptr<vn::toolkit::MultiWindowHub> hub;
  QList<qint64> connected;
};

TEST_F(CustomKeyboardE2eTest, TwoSessionWindowsSavingAndDeletingAtOnceLoseNothingAndAccountsKeepTheirOwnBoxes) {
  const QString sub = openSubWindow();
  EXPECT_EQ(ask(sub, u"getKeyboardShortcutList"_s, u"{\"remoteId\":\"123\"}"_s), u"null"_s);
  EXPECT_EQ(ask(sub, u"getIsFirstUseCustomKeyboard"_s, u"{\"remoteId\":\"123\"}"_s), u"true"_s);
  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));

  // Two senders at once, each saving 50 items and deleting every other one of its own.
  const auto loop = [&](const QString& prefix) {
    auto* process = new QProcess;
    QStringList script;
    for (int i = 0; i < 50; ++i) {
      const QString id = prefix + QString::number(i);
      script << u"'"_s + QString::fromUtf8(VN_WIN_CTL_PATH) + u"' invoke --from "_s + sub +
                    u" 0 saveKeyboardShortcutItem '"_s + item(id) + u"'"_s;
      if (i % 2 == 0) {
        script << u"'"_s + QString::fromUtf8(VN_WIN_CTL_PATH) + u"' invoke --from "_s + sub +
                      u" 0 deleteKeyboardShortcutItem '{\"remoteId\":\"123\",\"shortcutId\":\""_s + id + u"\"}'"_s;
      }
    }
    process->start(u"/bin/sh"_s, {u"-c"_s, script.join(u" >/dev/null\n"_s) + u" >/dev/null"_s});
    return process;
  };
  std::unique_ptr<QProcess> first(loop(u"x"_s));
  std::unique_ptr<QProcess> second(loop(u"y"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return first->state() == QProcess::NotRunning && second->state() == QProcess::NotRunning;
  }, 110000));
  QStringList ids = storedIds(sub, u"123"_s);
  ids.sort();
  QStringList expected;
  for (const QString& prefix : {u"x"_s, u"y"_s}) {
    for (int i = 1; i < 50; i += 2) expected << prefix + QString::number(i);
  }
  expected.sort();
  EXPECT_EQ(ids, expected);
  const std::optional<QString> folder = PPathDefine::getHostDir(u"123"_s, u"a"_s);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(QFileInfo::exists(QDir(*folder).filePath(u"remoteCustomKeyboard_123"_s)));

  vn::test::awaitTask(mgr().logout());
  EXPECT_EQ(ask(sub, u"getKeyboardShortcutList"_s, u"{\"remoteId\":\"123\"}"_s), u"null"_s);
}

}  // namespace
}  // namespace account_test
