// An RDP session window's view model and page over recording stand-ins for the window, the
// connector and the native RDP client: connecting, the client's events, the tunnel's end and the
// requests that cannot connect.

#include <QtCore/QVariantMap>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "await_task.h"
#include "control_rdp_listener.h"
#include "engine_method_channel.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "qstring_print.h"
#include "recording_logger.h"
#include "remote_rdp_page.h"
#include "remote_rdp_services.h"
#include "remote_rdp_vm.h"
#include "vn_logger.h"
#include "vn_rdp.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingRdpServices final : public RemoteRDPServices {
 public:
  QCoro::Task<> hideWindow() override {
    calls << u"hideWindow"_s;
    co_return;
  }
  QCoro::Task<> showWindow() override {
    calls << u"showWindow"_s;
    co_return;
  }
  QCoro::Task<> bringWindowForward() override {
    calls << u"bringWindowForward"_s;
    co_return;
  }
  QCoro::Task<> closeSessionWindow() override {
    calls << u"closeSessionWindow"_s;
    co_return;
  }
  PluginState featureState(const QString&) override { return state; }
  void addStateListener(const std::shared_ptr<IPluginMgrStateListener>&, const QString& remoteId) override {
    calls << u"addStateListener "_s + remoteId;
  }
  bool setRDPEventListener(const QString& remoteId, const std::shared_ptr<ControlRdpListener>& l) override {
    calls << u"setRDPEventListener "_s + remoteId;
    listener = l;
    return true;
  }
  QString hostName(const QString&) override { return u"build-host"_s; }
  void disconnectFeature(const QString& remoteId) override { calls << u"disconnectFeature "_s + remoteId; }
  void sendChannelControlClose(const QString& remoteId) override { calls << u"controlClose "_s + remoteId; }
  void track(const QString& page, const QString& action) override { calls << u"track "_s + page + u' ' + action; }
  void setShowRDPWindowHandler(std::function<void()> handler) override { showHandler = std::move(handler); }

  QStringList calls;
  PluginState state = PluginState::success;
  std::weak_ptr<ControlRdpListener> listener;
  std::function<void()> showHandler;
};

class RecordingRdpClient final : public VnRdpPlatform {
 public:
  QCoro::Task<int> connect(QString ip, int port, int width, int height, QString name) override {
    calls << u"connect %1 %2 %3 %4 %5"_s.arg(ip).arg(port).arg(width).arg(height).arg(name);
    co_return 0;
  }
  QCoro::Task<int> showRDPWindow(int port) override {
    calls << u"showRDPWindow %1"_s.arg(port);
    co_return 0;
  }
  QCoro::Task<int> disConnect(int port) override {
    calls << u"disConnect %1"_s.arg(port);
    co_return 0;
  }
  QStringList calls;
};

class RemoteRdpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteRDPServices::install(services);
    VnRdpPlatform::setInstance(client);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    VnRdpPlatform::setInstance(nullptr);
    RemoteRDPServices::install(nullptr);
  }
  std::shared_ptr<RemoteRDPVM> connected() {
    auto model = RemoteRDPVM::create(u"77"_s);
    model->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
    model->onRdpEvent(u"connect_success"_s, {});
    services->calls.clear();
    client->calls.clear();
    return model;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingRdpServices> services = std::make_shared<RecordingRdpServices>();
  std::shared_ptr<RecordingRdpClient> client = std::make_shared<RecordingRdpClient>();
  vn::test::RecordingLogger log;
};

TEST_F(RemoteRdpTest, ARequestWithoutPortHidesTheWindowAndConnectsTo3389) {
  auto model = RemoteRDPVM::create(u"77"_s);
  EXPECT_EQ(services->calls, (QStringList{u"addStateListener 77"_s, u"setRDPEventListener 77"_s}));
  EXPECT_EQ(services->listener.lock(), model);
  EXPECT_TRUE(log.contains(u"debug:[remote_rdp_vm] [RemoteRDPVM] RemoteRDPVM state "_s));
  EXPECT_FALSE(model->rdpPort().has_value());
  model->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
  EXPECT_EQ(model->rdpPort(), 3389);
  EXPECT_TRUE(services->calls.contains(u"hideWindow"_s));
  EXPECT_EQ(client->calls, QStringList{u"connect 127.0.0.1 3389 1920 1080 build-host"_s});
  EXPECT_TRUE(log.contains(
      u"debug:[remote_rdp_vm] [ConnectRdp] RDP ConnectRdp address:127.0.0.1 port:3389 screen_w:1920 screen_h:1080"_s));
  model->ConnectRdp(uR"({"address":"10.0.0.2","port":13389,"screen_w":800,"screen_h":600})"_s);
  EXPECT_EQ(client->calls.last(), u"connect 10.0.0.2 13389 800 600 build-host"_s);
}

TEST_F(RemoteRdpTest, WithoutAConnectedTunnelTheConnectorIsNotAskedForEvents) {
  services->state = PluginState::connecting;
  auto model = RemoteRDPVM::create(u"77"_s);
  EXPECT_EQ(services->calls, QStringList{u"addStateListener 77"_s});
}

TEST_F(RemoteRdpTest, ARequestThatCannotConnectLeavesTheWindowAsItIs) {
  auto model = RemoteRDPVM::create(u"77"_s);
  services->calls.clear();
  for (const QString& request : {u"not json"_s, u"[1,2]"_s, uR"({"screen_w":1920,"screen_h":1080})"_s,
                                 uR"({"address":"127.0.0.1","screen_h":1080})"_s,
                                 uR"({"address":"127.0.0.1","screen_w":"wide","screen_h":1080})"_s}) {
    model->ConnectRdp(request);
  }
  EXPECT_TRUE(services->calls.isEmpty()) << services->calls.join(u' ').toStdString();
  EXPECT_TRUE(client->calls.isEmpty());
  EXPECT_FALSE(model->rdpPort().has_value());
  EXPECT_EQ(log.matching(u"ConnectRdp ignored"_s).size(), 3);
}

TEST_F(RemoteRdpTest, AFailureShowsTheWindowWithItsTextAndClosesTheChannel) {
  auto model = RemoteRDPVM::create(u"77"_s);
  model->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
  services->calls.clear();
  EXPECT_EQ(model->onRdpEvent(u"connect_error"_s, u"ERRCONNECT_CONNECT_CANCELLED"_s), std::nullopt);
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(model->rdpPort(), 3389);

  EXPECT_EQ(model->onRdpEvent(u"connect_error"_s, u"X"_s), u"RDP Connection Failed(error:X)"_s);
  EXPECT_EQ(model->rdpPort(), 0);
  EXPECT_FALSE(model->isRdpConnected());
  EXPECT_EQ(services->calls, (QStringList{u"showWindow"_s, u"controlClose 77"_s}));
  EXPECT_TRUE(log.contains(u"debug:[rdp_page] [setMethodCallHandler] onRdpEvent RDP connection failed X"_s));
  // With no port any more the main window's request only brings the session window forward.
  services->showHandler();
  EXPECT_TRUE(services->calls.contains(u"bringWindowForward"_s));
  EXPECT_FALSE(client->calls.contains(u"showRDPWindow 0"_s));
}

TEST_F(RemoteRdpTest, ClosingTheRdpWindowAfterSuccessEndsTheSession) {
  auto model = connected();
  EXPECT_TRUE(model->isRdpConnected());
  services->showHandler();
  EXPECT_EQ(client->calls, QStringList{u"showRDPWindow 3389"_s});
  client->calls.clear();
  model->onRdpEvent(u"rdp_window_destroy"_s, {});
  EXPECT_EQ(client->calls, QStringList{u"disConnect 3389"_s});
  EXPECT_EQ(services->calls, (QStringList{u"closeSessionWindow"_s, u"disconnectFeature 77"_s,
                                          u"track 远程电脑桌面_标签栏 结束远控"_s, u"controlClose 77"_s}));
  EXPECT_EQ(model->rdpPort(), 0);
}

TEST_F(RemoteRdpTest, TheTunnelsEndDisconnectsOnlyAConnectedClientAndShowsTheWindow) {
  auto early = RemoteRDPVM::create(u"77"_s);
  early->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
  client->calls.clear();
  services->calls.clear();
  early->DisConnectRdp();
  EXPECT_TRUE(client->calls.isEmpty()) << "before success nothing to disconnect";
  EXPECT_EQ(services->calls, QStringList{u"showWindow"_s});

  auto model = connected();
  model->DisConnectRdp();
  EXPECT_EQ(client->calls, QStringList{u"disConnect 3389"_s});
  EXPECT_EQ(services->calls, QStringList{u"showWindow"_s});
  EXPECT_EQ(model->rdpPort(), 0);
  model->onRdpEvent(u"rdp_window_minized"_s, {});
  model->onRdpEvent(u"rdp_window_maximized"_s, {});
  model->onRdpEvent(u"something_else"_s, {});
  EXPECT_EQ(services->calls.filter(u"track"_s),
            (QStringList{u"track 远程电脑桌面_标签栏 最小化"_s, u"track 远程电脑桌面_标签栏 最大化"_s}));
  model->OnConnectChannel(u"127.0.0.1:3389"_s, true);
  EXPECT_TRUE(log.contains(u"debug:[remote_rdp_vm] [OnConnectChannel] RDP OnConnectChannel addr:127.0.0.1:3389 result:true"_s));
}

TEST_F(RemoteRdpTest, ThePageShowsTheNativeSidesFailureIn16PixelText) {
  RemoteRDPPage page(u"77"_s);
  page.resize(640, 400);
  page.viewModel()->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
  EXPECT_FALSE(page.errorLabel()->isVisibleTo(&page));
  vn::test::awaitTask(vn::toolkit::EngineMethodChannel(u"vn_rdp"_s)
                          .invokeMethod(u"onRdpEvent"_s, QVariantMap{{u"event"_s, u"connect_error"_s}, {u"info"_s, u"X"_s}}));
  EXPECT_EQ(page.errorText(), u"RDP Connection Failed(error:X)"_s);
  EXPECT_TRUE(page.errorLabel()->isVisibleTo(&page));
  EXPECT_EQ(page.errorLabel()->font().pixelSize(), 16);
  EXPECT_EQ(page.errorLabel()->text(), u"RDP Connection Failed(error:X)"_s);
}

}  // namespace
