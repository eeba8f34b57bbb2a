// The RDP page and view model with the real "vn_rdp" channel, its native side on this platform and
// the control tool: the calls the client receives are read from its call log, its events are
// raised with vn-rdp-ctl from another process.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "await_task.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "qstring_print.h"
#include "remote_rdp_page.h"
#include "remote_rdp_services.h"
#include "remote_rdp_vm.h"
#include "vn_rdp.h"
#include "vn_rdp_native.h"
#include "vn_rdp_standin.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NoteServices final : public RemoteRDPServices {
 public:
  QCoro::Task<> hideWindow() override {
    calls << u"hideWindow"_s;
    co_return;
  }
  QCoro::Task<> showWindow() override {
    calls << u"showWindow"_s;
    co_return;
  }
  QCoro::Task<> bringWindowForward() override { co_return; }
  QCoro::Task<> closeSessionWindow() override {
    calls << u"closeSessionWindow"_s;
    co_return;
  }
  PluginState featureState(const QString&) override { return PluginState::success; }
  void addStateListener(const std::shared_ptr<IPluginMgrStateListener>&, const QString&) override {}
  bool setRDPEventListener(const QString&, const std::shared_ptr<ControlRdpListener>&) override { return true; }
  QString hostName(const QString&) override { return u"build-host"_s; }
  void disconnectFeature(const QString& remoteId) override { calls << u"disconnectFeature "_s + remoteId; }
  void sendChannelControlClose(const QString& remoteId) override { calls << u"controlClose "_s + remoteId; }
  void track(const QString& page, const QString& action) override { calls << u"track "_s + page + u' ' + action; }
  void setShowRDPWindowHandler(std::function<void()>) override {}
  QStringList calls;
};

class RemoteRdpNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("VN_RDP_TEST_SEAM", "1");
    vn::plugins::vn_rdp::install();
    RemoteRDPServices::install(services);
  }
  void TearDown() override {
    RemoteRDPServices::install(nullptr);
    vn::plugins::vn_rdp::uninstall();
  }
  // The tool runs in a process of its own; the engine's loop serves the socket meanwhile.
  void ctl(const QStringList& arguments) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_RDP_CTL_PATH), QStringList{u"--socket"_s, vn::plugins::vn_rdp::controlSocketPath()} + arguments);
    ASSERT_TRUE(vn::test::waitUntil([&tool] { return tool.state() == QProcess::NotRunning; }, 10'000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }
  // The calls of `method` in the call log, their arguments.
  static QList<QJsonObject> logged(const QString& method) {
    QList<QJsonObject> found;
    QFile file(vn::plugins::vn_rdp::callLogPath());
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value(u"method"_s).toString() == method && !entry.contains(u"event"_s)) {
        found << entry.value(u"arguments"_s).toObject();
      }
    }
    return found;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<NoteServices> services = std::make_shared<NoteServices>();
};

TEST_F(RemoteRdpNativeTest, TheClientIsAskedToConnectAndItsEventsEndTheSession) {
  RemoteRDPPage page(u"77"_s);
  page.viewModel()->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
  ASSERT_TRUE(vn::test::waitUntil([] { return !logged(u"connect"_s).isEmpty(); }));
  EXPECT_EQ(logged(u"connect"_s).first(), (QJsonObject{{u"ip"_s, u"127.0.0.1"_s}, {u"port"_s, 3389},
                                                        {u"width"_s, 1920}, {u"height"_s, 1080},
                                                        {u"computerName"_s, u"build-host"_s}}));
  EXPECT_EQ(services->calls.first(), u"hideWindow"_s);

  ctl({u"raise"_s, u"connect_success"_s});
  ASSERT_TRUE(vn::test::waitUntil([&page] { return page.viewModel()->isRdpConnected(); }));
  ctl({u"raise"_s, u"rdp_window_destroy"_s});
  ASSERT_TRUE(vn::test::waitUntil([] { return !logged(u"disConnect"_s).isEmpty(); }));
  EXPECT_EQ(logged(u"disConnect"_s).first(), (QJsonObject{{u"port"_s, 3389}}));
  EXPECT_TRUE(vn::test::waitUntil([this] { return services->calls.contains(u"controlClose 77"_s); }));
  EXPECT_TRUE(services->calls.contains(u"closeSessionWindow"_s));
  EXPECT_TRUE(services->calls.contains(u"disconnectFeature 77"_s));
  EXPECT_TRUE(services->calls.contains(u"track 远程电脑桌面_标签栏 结束远控"_s));
}

TEST_F(RemoteRdpNativeTest, AFailureReachesThePageAndScriptedAnswersReachTheApp) {
  RemoteRDPPage page(u"78"_s);
  page.viewModel()->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1280,"screen_h":720})"_s);
  ctl({u"raise"_s, u"connect_error"_s, u"\"X\""_s});
  ASSERT_TRUE(vn::test::waitUntil([&page] { return page.errorText().has_value(); }));
  EXPECT_EQ(page.errorLabel()->text(), u"RDP Connection Failed(error:X)"_s);
  EXPECT_TRUE(services->calls.contains(u"showWindow"_s));
  EXPECT_TRUE(services->calls.contains(u"controlClose 78"_s));

  EXPECT_EQ(vn::test::awaitTask(VnRdp::showRDPWindow(3389)), 0);
  ctl({u"answer"_s, u"showRDPWindow"_s, u"5"_s});
  EXPECT_EQ(vn::test::awaitTask(VnRdp::showRDPWindow(3389)), 5);
  ctl({u"clear"_s});
  // Without a native side the facade's answer is -1.
  vn::plugins::vn_rdp::uninstall();
  EXPECT_EQ(vn::test::awaitTask(VnRdp::disConnect(3389)), -1);
  vn::plugins::vn_rdp::install();
}

// With no answer scripted the side itself asks for the account and runs the client: a port where
// nothing listens ends it before its window, and its error reaches the page.
TEST_F(RemoteRdpNativeTest, TheSignInStartsTheClientAndItsFailureReachesThePage) {
  int closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  RemoteRDPPage page(u"79"_s);
  page.viewModel()->ConnectRdp(uR"({"address":"127.0.0.1","port":)"_s + QString::number(closedPort) +
                               uR"(,"screen_w":1280,"screen_h":720})"_s);
  QDialog* login = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&login] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible() &&
                                                          dialog->windowTitle() == u"Remote desktop sign-in"_s) {
        login = dialog;
      }
    }
    return login != nullptr;
  }));
  login->findChild<QLineEdit*>(u"rdpLoginUser"_s)->setText(u"someone"_s);
  login->findChild<QLineEdit*>(u"rdpLoginPassword"_s)->setText(u"secret"_s);
  login->accept();
  ASSERT_TRUE(vn::test::waitUntil([&page] { return page.errorText().has_value(); }, 30000));
  // The client's own error name (no display, or nothing listening, depending on the machine).
  EXPECT_TRUE(page.errorLabel()->text().startsWith(u"RDP Connection Failed(error:ERR"_s))
      << page.errorLabel()->text().toStdString();
  EXPECT_TRUE(services->calls.contains(u"showWindow"_s));
}

}  // namespace
