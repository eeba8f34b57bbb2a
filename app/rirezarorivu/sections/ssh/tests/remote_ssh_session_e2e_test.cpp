// The SSH road end to end in a session window: the window holds the SSH page of an SSH feature
// connected through the feature manager to the stand-in core, whose tunnel leads to
// vn-ssh-standin; the user logs in and works in the shell, and the tool server's SSH command
// reaches the shell as the session window's message.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <sys/stat.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_sub_window_tab_controller_widget.h"
#include "app_sub_window_widget.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "fake_multi_window.h"
#include "peer_process.h"
#include "remote_session_services.h"
#include "remote_window_message_dispatch.h"
#include "ssh_page_fixture.h"
#include "window_identity.h"
#include "window_message_rules.h"

using namespace Qt::Literals::StringLiterals;
namespace peers = vn::test::peers;

namespace vn::test {
namespace {

// The session window's feature events reach the engine's feature manager.
class SshSessionServices final : public RemoteSessionServices {
 public:
  QCoro::Task<QCborValue> emitPluginEvent(QCborValue defaultValue, QString eventId, PluginType type,
                                          QString remoteId, QCborValue data) override {
    QCoro::Task<std::optional<QVariant>> emitted = VNPluginMgr::share().emitRaw(eventId, type, remoteId, data.toVariant());
    const std::optional<QVariant> answer = co_await std::move(emitted);
    if (!answer) co_return defaultValue;
    QCborValue value = QCborValue::fromVariant(*answer);
    co_return value;
  }
  QCoro::Task<std::optional<int>> showQuitDialog(QuitDialogRequest) override {
    std::optional<int> confirmed = 1;
    co_return confirmed;
  }
  QCoro::Task<> setWakeLock(bool) override { co_return; }
};

class RemoteSshSessionE2eTest : public SshPageTest {
 protected:
  void SetUp() override {
    SshPageTest::SetUp();
    folder = peers::makeTempFolder("vn-ssh-session-");
    ASSERT_FALSE(folder.empty());
    password = QString::number(QRandomGenerator::global()->generate64(), 36).toStdString() + "-s";
    const std::string account = folder + "/account.json";
    ASSERT_TRUE(peers::writeText(account, "{\"user\":\"demo\",\"password\":\"" + password + "\"}"));
    ::chmod(account.c_str(), 0600);
    ::mkdir((folder + "/home").c_str(), 0700);
    peers::writeText(folder + "/home/.bash_profile",
                     "PS1='demo@standin:\\w\\$ '\nbind 'set enable-bracketed-paste off' 2>/dev/null\n");
    ASSERT_TRUE(server.start({VN_SSH_STANDIN_PATH, "--dir", folder + "/server", "--account", account, "--home",
                              folder + "/home"},
                             folder, folder + "/server.out"));
    ASSERT_TRUE(peers::waitReady(server, [this] { return serverPort() > 0; }, 10000)) << server.log();
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s},
                                              {u"target"_s, QString(u"127.0.0.1:"_s + QString::number(serverPort()))}}));
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    AppSubWindowManger::share().clear();
    WindowIdentity::share().clear();
    WindowMessageRules::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().markSubWindow();
    AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"unknown"_s, u"own"_s), u"4"_s);
    AppSubWindowCore::share().install();
    RemoteWindowMessageDispatch::initListener();
    RemoteSessionServices::install(std::make_shared<SshSessionServices>());
  }
  void TearDown() override {
    window.reset();
    RemoteSessionServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s}, {u"target"_s, u"127.0.0.1:1"_s}});
    SshPageTest::TearDown();
    server.stop();
    peers::removeTree(folder);
  }
  int serverPort() const {
    const std::string log = peers::readText(folder + "/server.out");
    const size_t end = log.find('\n');
    if (end == std::string::npos) return 0;
    return QJsonDocument::fromJson(QByteArray::fromStdString(log.substr(0, end))).object().value(u"port"_s).toInt();
  }
  // The session window of `remoteId`'s SSH feature with the SSH page in its session container.
  RemoteSSHPage& openSession(const QString& remoteId) {
    AppWindowRemoteModel model;
    model.rootType = u"remote"_s;
    model.subWindowIsMore = false;
    model.keyCode = u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s + QString::number(int(PluginType::ssh));
    model.pluginType = PluginType::ssh;
    model.title = u"SSH PC"_s;
    model.host = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId}});
    QCborMap start = model.toJsonFullMap();
    start.insert(u"windowId"_s, u"4"_s);
    controller = std::make_unique<vn::toolkit::WindowController>(host, 4);
    window = std::make_unique<AppSubWindowWidget>(controller.get(), start, false, 0, 0);
    window->resize(1100, 820);
    window->show();
    QCoreApplication::processEvents();
    auto* container = window->findChild<AppSubWindowTabControllerWidget*>();
    EXPECT_NE(container, nullptr);
    if (auto* placeholder = container->findChild<QLabel*>(u"sessionPlaceholder"_s)) placeholder->hide();
    auto* made = new RemoteSSHPage(remoteId, {}, container);
    container->layout()->addWidget(made);
    made->show();
    QCoreApplication::processEvents();
    sessionPage = made;
    return *made;
  }
  bool settle(const std::function<bool()>& done, int timeoutMs = 15000) {
    return waitUntil(
        [&] {
          clock->advance(10);
          return done();
        },
        timeoutMs);
  }
  QString sessionText() const {
    QStringList lines;
    for (int i = 0; i < sessionPage->terminal()->totalLines(); ++i) lines << sessionPage->terminal()->lineText(i);
    return lines.join(u'\n');
  }
  void submitTo(const QString& typed) {
    QTest::keyClicks(sessionPage->loginField(), typed);
    QTest::keyClick(sessionPage->loginField(), Qt::Key_Return);
  }

  std::string folder;
  std::string password;
  peers::PeerProcess server;
  FakeMultiWindow host;
  std::unique_ptr<vn::toolkit::WindowController> controller;
  std::unique_ptr<AppSubWindowWidget> window;
  RemoteSSHPage* sessionPage = nullptr;
};

TEST_F(RemoteSshSessionE2eTest, TheSessionWindowsSshPageLogsInThroughTheTunnelAndAnswersTheToolServer) {
  ASSERT_EQ(connect(makeHost(u"SSHLIVE"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"SSHLIVE"_s) == PluginState::success; }));
  RemoteSSHPage& ssh = openSession(u"SSHLIVE"_s);
  ASSERT_TRUE(ssh.port().has_value());

  // Before the login the window passes no SSH command on: the request's own limit ends it.
  auto answer = std::make_shared<std::optional<QCborValue>>();
  auto send = [answer](QCborMap payload) {
    answer->reset();
    [](QCborMap body, std::shared_ptr<std::optional<QCborValue>> into) -> QCoro::Task<> {
      try {
        QCoro::Task<QCborValue> dispatched =
            AppSubWindowsListenerManager::share().dispatchMessage(u"RemoteSshCommand"_s, std::move(body), {});
        *into = co_await std::move(dispatched);
      } catch (...) {
        *into = QCborValue(QCborValue::Undefined);  // the window answered with an error
      }
    }(std::move(payload), answer);
  };
  send(QCborMap{{u"eventType"_s, 10}, {u"command"_s, u"echo"_s}, {u"args"_s, u"early"_s}, {u"timeout"_s, 5}});
  ASSERT_TRUE(settle([&] { return answer->has_value(); }));
  EXPECT_FALSE(answer->value().isString()) << "no answer text before the login";

  submitTo(u"demo"_s);
  ASSERT_TRUE(settle([&] { return ssh.isInputEnabled(); }));
  ASSERT_EQ(ssh.loginStep(), 1) << ssh.history().join(u'\n').toStdString();
  submitTo(QString::fromStdString(password));
  ASSERT_TRUE(settle([&] { return ssh.isLoggedIn() || ssh.isInputEnabled(); }));
  ASSERT_TRUE(ssh.isLoggedIn()) << ssh.history().join(u'\n').toStdString();
  ASSERT_TRUE(settle([&] { return sessionText().contains(u"demo@standin:~"_s); })) << sessionText().toStdString();

  send(QCborMap{{u"eventType"_s, 10}, {u"command"_s, u"printf"_s}, {u"args"_s, u"'%s\\n' one two"_s}});
  ASSERT_TRUE(settle([&] { return answer->has_value(); })) << sessionText().toStdString();
  EXPECT_EQ(answer->value(), QCborValue(u"one\ntwo"_s));
  EXPECT_TRUE(sessionText().contains(u"printf '%s\\n' one two"_s)) << "the command was typed into the shell";

  // Closing the session window's tab releases the SSH feature: the tunnel goes.
  window->closeTab();
  ASSERT_TRUE(settle([&] { return !harness().callsOf(0, u"disconnect_plugin"_s).isEmpty(); }));
  EXPECT_EQ(closed, QStringList{u"kRemoteSSHWindowCloseTargetIdTag"_s});
}

}  // namespace
}  // namespace vn::test
