// The signed-in account as a sub-window engine asks the main window for it: the account manager
// signs in on the stand-in back end, the main window's own message table answers through the
// window hub, and a real `app` sub-window engine is the sender (vn-win-ctl speaks for it).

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
#include "window_identity.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class MainInfoE2eTest : public AccountMgrTest {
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
    const qint64 id = vn::test::awaitTask(hub->createWindow(u"{\"rootType\":\"unknown\"}"_s));
    EXPECT_TRUE(vn::test::waitUntil([&] { return connected.contains(id); }, 20000)) << "window " << id;
    return QString::number(id);
  }
  // What the main window answers `method` asked by window `from`.
  QString ask(const QString& from, const QString& method) {
    QProcess process;
    process.start(QString::fromUtf8(VN_WIN_CTL_PATH), {u"invoke"_s, u"--from"_s, from, u"0"_s, method, u"{}"_s});
    if (!process.waitForStarted(5000)) return u"<no vn-win-ctl>"_s;
    vn::test::waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }
  QJsonObject mainInfo(const QString& from) { return QJsonDocument::fromJson(ask(from, u"getMainInfo"_s).toUtf8()).object(); }

  static inline vn::service_e2e::ServiceRun* service = nullptr;
  QProcess xvfb;
  std::unique_ptr<vn::toolkit::MultiWindowHub> hub;
  QList<qint64> connected;
};

TEST_F(MainInfoE2eTest, ASubWindowGetsTheSignedInAccountAndNothingBeforeOrAfter) {
  const QString sub = openSubWindow();
  // Nobody signed in: the account texts are empty, not absent.
  const QJsonObject before = mainInfo(sub);
  for (const QString& key : {u"name"_s, u"userId"_s, u"clientId"_s}) {
    EXPECT_EQ(before.value(key).toString(u"absent"_s), QString()) << key.toStdString();
  }
  EXPECT_EQ(ask(sub, u"getUserid"_s), u"null"_s);

  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));
  ASSERT_TRUE(mgr().clientId().has_value());
  const QString clientId = *mgr().clientId();
  ASSERT_FALSE(clientId.isEmpty());
  const QJsonObject signedIn = mainInfo(sub);
  EXPECT_EQ(signedIn.value(u"name"_s).toString(), u"a"_s);
  EXPECT_EQ(signedIn.value(u"userId"_s).toString(), u"42"_s);
  EXPECT_EQ(signedIn.value(u"clientId"_s).toString(), clientId);
  // The sub-window store's own queries answer the same account.
  EXPECT_EQ(ask(sub, u"getUserid"_s), u"\"42\""_s);
  EXPECT_EQ(ask(sub, u"getClientId"_s), u"\""_s + clientId + u"\""_s);
  EXPECT_EQ(ask(sub, u"accountIsLogined"_s), u"true"_s);

  vn::test::awaitTask(mgr().logout());
  const QJsonObject after = mainInfo(sub);
  for (const QString& key : {u"name"_s, u"userId"_s, u"clientId"_s}) {
    EXPECT_EQ(after.value(key).toString(u"absent"_s), QString()) << key.toStdString();
  }
}

// The reports a sign-in sends the service read the signed-in account: the guard process gets
// this installation's client id, and the client API domain
// is set and kept in the service's configuration.
TEST_F(MainInfoE2eTest, TheServiceIsToldTheSignedInAccountsClientIdAndClientApi) {
  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));
  const QString clientId = mgr().clientId().value_or(QString());
  ASSERT_FALSE(clientId.isEmpty());
  // The reports read the shell's account, which the main window's start-up installs over the
  // account manager.
  LoginAppAccount::installForMainWindow();
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess());
  vn::test::awaitTask(RpcInfoReportHelper::reportClientApi());
  const QString clientApi = mgr().getClientApi().value_or(QString());
  const auto called = [&](const QString& fn, const QString& argument) {
    for (const QJsonObject& call : service->requests()) {
      if (call.value(u"fn"_s).toString() == fn &&
          QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)).contains(argument)) {
        return true;
      }
    }
    return false;
  };
  const auto names = [&] {
    QStringList fns;
    for (const QJsonObject& call : service->requests()) fns << call.value(u"fn"_s).toString();
    return fns.join(u' ').toStdString();
  };
  EXPECT_TRUE(vn::test::waitUntil([&] { return called(u"sendto_wrong_process"_s, clientId); })) << names();
  ASSERT_FALSE(clientApi.isEmpty()) << "the stand-in back end gave the account no client API";
  EXPECT_TRUE(vn::test::waitUntil([&] { return called(u"set_clientapi_domain"_s, clientApi); })) << names();
}

}  // namespace
}  // namespace account_test
