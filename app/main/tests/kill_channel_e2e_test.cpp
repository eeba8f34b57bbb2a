// The server's kill of a control channel as the start-up wires it: the push stand-in sends it to
// the real push channel and channel manager, the open feature's channel closes at the server, and
// the account manager's "disconnect all" tells the connect-group window to end every connection.
// Only the window hub is in memory, since this process starts no sub-window.

#include <QtCore/QCborMap>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "channel_mgr_utils.h"
#include "fake_multi_window.h"
#include "login_services.h"
#include "push_test_fixture.h"
#include "shell_services.h"
#include "vn_channel_manager.h"
#include "window_identity.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;
using Answer = vn::backend::PushStandinServer::OpenAnswer;

namespace {

constexpr qint64 kConnectGroupWindow = 7;

class KillChannelE2eTest : public PushChannelTest {
 protected:
  void SetUp() override {
    PushChannelTest::SetUp();
    auto ports = std::make_shared<ChannelMgrPorts>();
    ports->channelManager = &channels;
    ChannelMgrUtils::setPorts(ports);
    LoginServices::reset();
    vn::app::installShellServices();
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    host.openIds.append(kConnectGroupWindow);
    WindowIdentity::share().assign(kConnectGroupWindow, u"badgeConnectGroup"_s);
    QCborMap entry;
    entry.insert(u"keyCode"_s, u"badgeConnectGroup"_s);
    entry.insert(u"windowId"_s, QString::number(kConnectGroupWindow));
    entry.insert(u"rootType"_s, u"badgeConnectGroup"_s);
    AppMainWindowManager::share().addOrUpdateMainWindowData(entry);
  }
  void TearDown() override {
    AppMainWindowsListenerManager::share().clear();
    AppMainWindowManager::share().clear();
    WindowIdentity::share().clear();
    AppWindowManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    ChannelMgrUtils::setPorts(nullptr);
    LoginServices::reset();
    PushChannelTest::TearDown();
  }
  QStringList closedControlIds() const {
    QStringList ids;
    for (const auto& r : server.received()) {
      if (!r.dispatchTarget.endsWith(u"/ControlClose"_s)) continue;
      const qsizetype at = r.decoded.indexOf(u"\"controlId\":\""_s);
      if (at >= 0) ids << r.decoded.mid(at + 13).section(u'"', 0, 0);
    }
    return ids;
  }
  bool connectGroupTold() const {
    for (const auto& call : host.calls) {
      if (call.target == kConnectGroupWindow && call.method == u"connectGroupCloseAllConnection"_s) return true;
    }
    return false;
  }

  VNChannelManager channels{mgr.get()};
  FakeMultiWindow host;
};

TEST_F(KillChannelE2eTest, TheServersKillEndsTheOpenChannelAndEveryConnectionOfTheAccount) {
  signInConnected();
  server.queueOpenAnswer(Answer{91, 0, std::nullopt});
  ChannelMgrUtils::sendConnectPluginImpl(PluginType::desktop, u"123"_s, false, u"sid-1"_s);
  ASSERT_TRUE(waitUntil([&] {
    const auto number = ChannelMgrUtils::connectionNumberFor(PluginType::desktop, u"123"_s);
    return number && channels.connection(*number) && channels.connection(*number)->controlId() == 91u;
  }));
  EXPECT_FALSE(connectGroupTold());

  pushdto::KillChannel kill;
  kill.set_killid(91);
  server.sendPush(u"channel/KillChannel"_s, QByteArray::fromStdString(kill.SerializeAsString()));
  ASSERT_TRUE(waitUntil([&] { return closedControlIds() == QStringList{u"91"_s}; }))
      << closedControlIds().join(u',').toStdString();
  ASSERT_TRUE(waitUntil([&] { return connectGroupTold(); })) << "the connect-group window was not told";
}

}  // namespace
