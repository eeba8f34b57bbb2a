// The home view model on the app's own push channel, linked to the push stand-in program: a
// pushed connect status marks a host as controlled, a pushed client logout signs out, a pushed
// extended-screen offer is kept for the sub-windows and reaches the relay.

#include <QtCore/QCborMap>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "device_controlling_tag_widget.h"
#include "home_sub_window_services.h"
#include "home_view_model.h"
#include "push_standin_process.h"
#include "push_test_fixture.h"
#include "recording_home_services.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_extend_screen_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The relay's calls of an extended-screen offer and closing, without a core or session windows.
class ExtendRelayServices final : public HomeSubWindowServices {
 public:
  QStringList calls;
  QString get2faCode(const QString& seed, qint32 ttl, qint64 lastTime, qint64 nowTime) override {
    calls << u"code(%1,%2,%3,%4)"_s.arg(seed).arg(ttl).arg(lastTime).arg(nowTime);
    return u"246810"_s;
  }
  QString getResolutions() override { return u"2560x1440"_s; }
  std::shared_ptr<VNHost> fastcodeHost(const QString&) override { return nullptr; }
  QCoro::Task<bool> isConnectPlugin(QString) override { co_return true; }
  QCoro::Task<> disconnectWithPluginType() override {
    calls << u"disconnect"_s;
    co_return;
  }
  QCoro::Task<> openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType, QString visitCode, QString) override {
    calls << u"open(%1,%2)"_s.arg(host->fastcode(), visitCode);
    co_return;
  }
};

class HomePushTest : public PushNeighboursTest {
 protected:
  void SetUp() override {
    PushNeighboursTest::SetUp();
    push = std::make_unique<vn::backend::PushStandinProcess>(QString::fromUtf8(VN_PUSH_STANDIN_PATH), folder.path());
    requests->endpoint = push->url();
    host42 = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"42"_s}});
    services->hosts = {host42};
    HomeServices::install(services);
    HomeSubWindowServices::install(relay);
    VNExtendScreenManager::share().resetForTest();
    home = std::make_unique<HomeViewModel>();
    QObject::connect(home.get(), &HomeViewModel::changed, [this] { ++notified; });
    VnLogger::setImpl(&records);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    home->dispose();
    home.reset();
    VNWebSocketMgr::share().disconnect();
    HomeServices::install(nullptr);
    HomeSubWindowServices::install(nullptr);
    VNExtendScreenManager::share().resetForTest();
    push.reset();
    PushNeighboursTest::TearDown();
  }
  void pushCtl(const QJsonObject& command) {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PUSH_CTL_PATH),
              {u"--socket"_s, push->controlPath(), QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(10'000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
  void pushMessage(const QString& description, const QString& type, const QJsonObject& json) {
    pushCtl({{u"cmd"_s, u"push"_s},
             {u"description"_s, description},
             {u"message"_s, QJsonObject{{u"type"_s, type}, {u"json"_s, json}}}});
  }
  static bool waitUntil(const std::function<bool()>& done) { return vn::test::waitUntil(done, 8000); }

  QTemporaryDir folder;
  std::unique_ptr<vn::backend::PushStandinProcess> push;
  vn::test::RecordingLogger records;
  std::shared_ptr<RecordingHomeServices> services = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<ExtendRelayServices> relay = std::make_shared<ExtendRelayServices>();
  std::shared_ptr<VNHost> host42;
  std::unique_ptr<HomeViewModel> home;
  int notified = 0;
};

TEST_F(HomePushTest, ConnectStatusAndClientLogoutArriveFromThePushChannel) {
  VNWebSocketMgr& channel = VNWebSocketMgr::share();
  channel.loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return push->hasClient(); }));
  pushCtl({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-1"_s}, {u"ttl"_s, 60000}});
  ASSERT_TRUE(waitUntil([&channel] { return channel.isConnect(); }));

  pushMessage(u"remote-channel/connect-status"_s, u"entity.RemoteConnect"_s,
              {{u"remoteId"_s, u"42"_s}, {u"action"_s, u"connect"_s}});
  ASSERT_TRUE(waitUntil([this] { return host42->isBeingControlled; }));
  EXPECT_TRUE(records.contains(u"debug:[home_view_model] [onControlStatusChange] isControlling: 1, remoteId: 42"_s));
  const int afterConnect = notified;
  EXPECT_GE(afterConnect, 1);

  pushMessage(u"remote-channel/connect-status"_s, u"entity.RemoteConnect"_s,
              {{u"remoteId"_s, u"77"_s}, {u"action"_s, u"connect"_s}});
  ASSERT_TRUE(waitUntil([this] {
    return records.contains(u"error:[home_view_model] [onControlStatusChange] hostInfo is null, remoteId: 77"_s);
  }));
  EXPECT_EQ(notified, afterConnect);

  pushMessage(u"message/LogoutClient"_s, u"connection.LogoutClient"_s, {{u"code"_s, u"5"_s}});
  ASSERT_TRUE(waitUntil([this] { return records.contains(u"info:[home_view_model] _handleLogout errorCode: 5"_s); }));
  EXPECT_TRUE(services->has(u"signOut"_s));
  EXPECT_TRUE(services->has(u"showDeviceTab"_s));
  EXPECT_TRUE(services->has(u"subWindows logout {}"_s));
}

// The host list's "Being Controlled" tag follows what the push channel says, without a reload.
TEST_F(HomePushTest, TheControlledTagFollowsThePushedConnectStatus) {
  VNHostMgr hostMgr;
  hostMgr.addRemoteHost(host42);
  DeviceControllingTagWidget tag(u"42"_s, home.get(), &hostMgr);
  EXPECT_FALSE(tag.showTakeOverControling());
  VNWebSocketMgr& channel = VNWebSocketMgr::share();
  channel.loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return push->hasClient(); }));
  pushCtl({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-1"_s}, {u"ttl"_s, 60000}});
  ASSERT_TRUE(waitUntil([&channel] { return channel.isConnect(); }));

  pushMessage(u"remote-channel/connect-status"_s, u"entity.RemoteConnect"_s,
              {{u"remoteId"_s, u"42"_s}, {u"action"_s, u"connect"_s}});
  ASSERT_TRUE(waitUntil([&tag] { return tag.showTakeOverControling(); }));
  pushMessage(u"remote-channel/connect-status"_s, u"entity.RemoteConnect"_s,
              {{u"remoteId"_s, u"42"_s}, {u"action"_s, u""_s}});
  ASSERT_TRUE(waitUntil([&tag] { return !tag.showTakeOverControling(); }));
  EXPECT_FALSE(host42->isConnected);
}

// The home view model attaches the extended-screen manager: a pushed offer is kept as the JSON the
// sub-windows are given and still reaches the relay; a closing reaches it too.
TEST_F(HomePushTest, AnExtendedScreenOfferIsKeptAndPassedOnToTheRelay) {
  VNWebSocketMgr& channel = VNWebSocketMgr::share();
  channel.loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return push->hasClient(); }));
  pushCtl({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-1"_s}, {u"ttl"_s, 60000}});
  ASSERT_TRUE(waitUntil([&channel] { return channel.isConnect(); }));
  EXPECT_EQ(VNExtendScreenManager::getExtendScreenInfo(), std::nullopt);

  pushMessage(u"screen/ExtendSend"_s, u"pexa.vornic.extendscreen.dto.ScreenExtendSend"_s,
              {{u"fastcode"_s, u"700800900"_s},
               {u"seed"_s, u"s33dS33dS33dS33d"_s},
               {u"pcName"_s, u"Studio"_s},
               {u"clientId"_s, u"client-9"_s},
               {u"nowTime"_s, u"1766000000123"_s},
               {u"lastTime"_s, u"1765999990000"_s},
               {u"seedTtl"_s, 60}});
  ASSERT_TRUE(waitUntil([this] { return relay->calls.contains(u"open(700800900,246810)"_s); }))
      << relay->calls.join(u' ').toStdString();
  EXPECT_TRUE(relay->calls.contains(u"code(s33dS33dS33dS33d,60,1765999990000,1766000000123)"_s));
  const std::optional<QString> info = VNExtendScreenManager::getExtendScreenInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(QJsonDocument::fromJson(info->toUtf8()).object(),
            (QJsonObject{{u"seed"_s, u"s33dS33dS33dS33d"_s},
                         {u"pc_name"_s, u"Studio"_s},
                         {u"client_id"_s, u"client-9"_s},
                         {u"is_extendscreen"_s, u"1"_s},
                         {u"screencount"_s, u"1"_s},
                         {u"resolutions"_s, u"2560x1440"_s}}));

  pushMessage(u"screen/ExtendClose"_s, u"pexa.vornic.extendscreen.dto.ScreenExtendClose"_s,
              {{u"otherPcName"_s, u"Studio"_s}});
  ASSERT_TRUE(waitUntil([this] { return relay->calls.contains(u"disconnect"_s); }));
  EXPECT_EQ(VNExtendScreenManager::getExtendScreenInfo(), info);
}

}  // namespace
