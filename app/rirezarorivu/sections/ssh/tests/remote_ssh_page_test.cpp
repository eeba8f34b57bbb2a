// The SSH window's login form, address rules, failures before the password and its life cycle.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>

#include "ssh_page_fixture.h"
#include "ui_event_bus.h"
#include "sshd_peer.h"
#include "virtual_keyboard.h"
#include "virtual_keyboard_view.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

using RemoteSshPageTest = SshPageTest;

TEST_F(RemoteSshPageTest, TheUserNamePromptCannotBeEditedAway) {
  RemoteSSHPage& p = open(u"100000001"_s);
  p.initAddress(u"127.0.0.1:2222"_s);
  EXPECT_EQ(p.loginField()->text(), u"login as\uFF1A"_s);
  EXPECT_EQ(p.loginField()->text().size(), 9);
  QTest::keyClick(p.loginField(), Qt::Key_Backspace);
  EXPECT_EQ(p.loginField()->text(), u"login as\uFF1A"_s);
}

TEST_F(RemoteSshPageTest, TheFirstUsableAddressWins) {
  struct Case {
    QStringList addresses;
    QString host;
    std::optional<int> port;
  };
  const QList<Case> cases{
      {{u"127.0.0.1"_s}, {}, std::nullopt},
      {{u"127.0.0.1:2222:x"_s}, u"127.0.0.1"_s, 2222},
      {{u"127.0.0.1:2222"_s, u"10.0.0.1:22"_s}, u"127.0.0.1"_s, 2222},
      {{u"127.0.0.1:ssh"_s, u"127.0.0.1:2200"_s}, u"127.0.0.1"_s, 2200},
      {{u"127.0.0.1:99999"_s}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    RemoteSSHPage& p = open(u"100000002"_s);
    for (const QString& address : c.addresses) p.initAddress(address);
    EXPECT_EQ(p.host(), c.host) << c.addresses.join(u' ').toStdString();
    EXPECT_EQ(p.port(), c.port) << c.addresses.join(u' ').toStdString();
  }
}

TEST_F(RemoteSshPageTest, AnAttemptThatCannotReachAServerFailsBeforeThePasswordNamingTheCause) {
  struct Case {
    std::optional<QString> address;
    QString cause;
  };
  const quint16 closedPort = vn::test::peers::freeLoopbackPort();
  const QList<Case> cases{
      {std::nullopt, u"No address of the SSH tunnel yet"_s},
      {u"127.0.0.1:tunnel"_s, u"The SSH tunnel's port is not a number: tunnel"_s},
      {u"127.0.0.1:"_s + QString::number(closedPort),
       u"cannot connect to 127.0.0.1:"_s + QString::number(closedPort) + u": Connection refused"_s},
  };
  for (const Case& c : cases) {
    RemoteSSHPage& p = open(u"100000003"_s);
    if (c.address) p.initAddress(*c.address);
    submit(u"root"_s);
    ASSERT_TRUE(waitAttempt()) << c.cause.toStdString();
    clock->advance(RemoteSSHPage::kHistoryScrollDelayMs);
    EXPECT_EQ(p.history(), (QStringList{u"login as\uFF1Aroot"_s, c.cause, u"Access denied"_s}))
        << "no password is asked for a server that was never reached";
    EXPECT_EQ(p.loginStep(), 0);
    EXPECT_TRUE(p.isInputEnabled());
    EXPECT_TRUE(p.typedPassword().isEmpty());
    EXPECT_TRUE(p.history().filter(u"password"_s).isEmpty()) << p.history().join(u'\n').toStdString();
    EXPECT_TRUE(p.loginPanel()->isVisible());
  }
}

TEST_F(RemoteSshPageTest, TheKeyRowShowsOutsideTheDesktopClientOnly) {
  RemoteSSHPage& p = open(u"100000004"_s);
  ASSERT_NE(p.keyRow(), nullptr);
  EXPECT_TRUE(p.keyRow()->isVisible());
  EXPECT_EQ(p.keyboard()->terminal(), p.terminal());
  pageServices->showsKeyRow = false;
  RemoteSSHPage& desktop = open(u"100000004"_s);
  EXPECT_EQ(desktop.keyRow(), nullptr);
  EXPECT_EQ(desktop.findChild<VirtualKeyboardView*>(), nullptr);
}

TEST_F(RemoteSshPageTest, TheConnectedFeatureGivesTheAddressAndTheQuitAndReleaseCloseThePage) {
  harness().script(u"control_ssh_get_localaddress"_s, QJsonArray{u"127.0.0.1:2345"_s});
  ASSERT_EQ(connect(makeHost(u"100000005"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000005"_s) == PluginState::success; }));
  std::function<void()> quit;
  RemoteSSHPage& p = open(u"100000005"_s, [&quit](std::function<void()> f) { quit = std::move(f); });
  EXPECT_EQ(p.host(), u"127.0.0.1"_s);
  EXPECT_EQ(p.port(), 2345);
  ASSERT_TRUE(quit);
  quit();
  EXPECT_EQ(quitDialogs, 1);
  confirmQuit();
  EXPECT_EQ(closed, QStringList{u"kRemoteSSHWindowCloseTargetIdTag"_s});
  EXPECT_NE(VNPluginMgr::share().state(PluginType::ssh, u"100000005"_s), PluginState::success);
}

TEST_F(RemoteSshPageTest, BeforeTheLoginAnSshCommandIsNotPassedOn) {
  RemoteSSHPage& p = open(u"100000006"_s);
  p.initAddress(u"127.0.0.1:2222"_s);
  auto error = std::make_shared<std::optional<QString>>();
  [](std::shared_ptr<std::optional<QString>> e) -> QCoro::Task<> {
    try {
      QCoro::Task<QCborValue> waiting = UIEventBus::share().fireAndWait(
          VNUIEvent{u"ssh"_s, VNUIEventType::remote_ssh_command, QCborMap{{u"command"_s, u"ls"_s}}}, 60000);
      co_await std::move(waiting);
    } catch (const UIEventError& failure) {
      *e = failure.message();
    }
  }(error);
  clock->advance(60000);
  QCoreApplication::processEvents();
  ASSERT_TRUE(error->has_value());
  EXPECT_EQ(**error, UIEventBus::timeoutText(60000)) << "only the requester's own limit ends it";
  EXPECT_TRUE(p.viewModel()->linesAfter(0).isEmpty());
}

}  // namespace
}  // namespace vn::test
