#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "await_task.h"
#include "manual_time_source.h"
#include "power_state_listener.h"
#include "rpc_info_report_helper.h"
#include "rpc_status_helper.h"
#include "rpcclient_events.h"
#include "service_link_ports.h"
#include "shell_helper.h"
#include "test_log_capture.h"
#include "wait_until.h"
#include "wallpaper_change_listener.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The service, account and shell as fields; every call the helpers make is one line.
class FakeServiceLinkPorts final : public ServiceLinkPorts {
 public:
  bool connected = true;
  QString clientId = u"cid-9"_s;
  QString userId = u"u-7"_s;
  QString clientApi;
  QString remoteId = u"123"_s;
  std::optional<QString> appsPath, wallpaper;
  QVariantMap metrics;
  QStringList calls;

  bool isConnect() override { return connected; }
  void sendtoWrongProcess(const QString& c, const QString& u) override { calls << u"wrong "_s + c + u' ' + u; }
  void uploadLocalAppsInfo(const QString& p) override { calls << u"apps "_s + p; }
  void uploadWallpaper(const QString& p) override { calls << u"wallpaper "_s + p; }
  void updatePrimaryScreen(int w, int h) override { calls << u"screen %1x%2"_s.arg(w).arg(h); }
  void setClientapiDomain(const QString& d) override { calls << u"domain "_s + d; }
  void setConfig(const QString& s, const QString& k, const QString& v) override {
    calls << u"config %1/%2=%3"_s.arg(s, k, v);
  }
  QString serviceRemoteId() override { return remoteId; }
  QString accountClientId() override { return clientId; }
  QString accountUserId() override { return userId; }
  QString accountClientApi() override { return clientApi; }
  QCoro::Task<std::optional<QString>> localAppsInfoPath(QString) override { co_return appsPath; }
  QCoro::Task<std::optional<QString>> wallpaperPath(QString id) override {
    calls << u"ask wallpaper "_s + id;
    co_return wallpaper;
  }
  QVariantMap primaryScreenMetrics() override { return metrics; }
};

class ServiceLinkHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { ServiceLinkPorts::setInstance(ports); }
  void TearDown() override { ServiceLinkPorts::setInstance(nullptr); }
  std::shared_ptr<FakeServiceLinkPorts> ports = std::make_shared<FakeServiceLinkPorts>();
  TestLogCapture log;
};

}  // namespace

TEST_F(ServiceLinkHelpersTest, TheGuardProcessGetsTheAccountIdsOnlyWithAClientId) {
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess(true));
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess());
  ports->userId.clear();
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess());
  EXPECT_EQ(ports->calls, (QStringList{u"wrong cid-9 0"_s, u"wrong cid-9 u-7"_s, u"wrong cid-9 0"_s}));
  EXPECT_TRUE(log.contains(
      u"[rpc_info_report_helper] [reportInfoToWrongProcess] send clientId(cid-9) and userId(0) to guard process"_s));

  ports->calls.clear();
  ports->clientId.clear();  // signed out
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess(true));
  ports->clientId = u"cid-9"_s;
  ports->connected = false;
  vn::test::awaitTask(RpcInfoReportHelper::reportInfoToWrongProcess(true));
  EXPECT_TRUE(ports->calls.isEmpty());
}

TEST_F(ServiceLinkHelpersTest, ReportsSkipWhatTheyCannotReadAndEverythingWhileTheLinkIsDown) {
  struct Case {
    const char* name;
    std::function<void(FakeServiceLinkPorts&)> setUp;
    std::function<QCoro::Task<>()> report;
    QStringList expected;
  };
  const QList<Case> cases = {
      {"screen size truncated", [](auto& p) { p.metrics = {{u"deviceWidth"_s, 1920.7}, {u"deviceHeight"_s, u"1080"_s}}; },
       [] { return RpcInfoReportHelper::reportRemoteScreenSize(); }, {u"screen 1920x1080"_s}},
      {"width 0", [](auto& p) { p.metrics = {{u"deviceWidth"_s, 0}, {u"deviceHeight"_s, 1080}}; },
       [] { return RpcInfoReportHelper::reportRemoteScreenSize(); }, {}},
      {"unreadable height", [](auto& p) { p.metrics = {{u"deviceWidth"_s, 800}, {u"deviceHeight"_s, u"tall"_s}}; },
       [] { return RpcInfoReportHelper::reportRemoteScreenSize(); }, {}},
      {"screen while down", [](auto& p) { p.metrics = {{u"deviceWidth"_s, 800}, {u"deviceHeight"_s, 600}}; p.connected = false; },
       [] { return RpcInfoReportHelper::reportRemoteScreenSize(); }, {}},
      {"client api", [](auto& p) { p.clientApi = u"api.example.test:8443"_s; },
       [] { return RpcInfoReportHelper::reportClientApi(); },
       {u"domain api.example.test:8443"_s, u"config base/clientapi=api.example.test:8443"_s}},
      {"no client api", [](auto&) {}, [] { return RpcInfoReportHelper::reportClientApi(); }, {}},
      {"apps file", [](auto& p) { p.appsPath = u"/tmp/apps.json"_s; },
       [] { return RpcInfoReportHelper::reportRemoteAppInfo(u"123"_s); }, {u"apps /tmp/apps.json"_s}},
      {"no apps file", [](auto&) {}, [] { return RpcInfoReportHelper::reportRemoteAppInfo(u"123"_s); }, {}},
      {"apps while down", [](auto& p) { p.appsPath = u"/tmp/apps.json"_s; p.connected = false; },
       [] { return RpcInfoReportHelper::reportRemoteAppInfo(u"123"_s); }, {}},
  };
  for (const Case& c : cases) {
    *ports = FakeServiceLinkPorts();
    c.setUp(*ports);
    vn::test::awaitTask(c.report());
    EXPECT_EQ(ports->calls, c.expected) << c.name;
  }
  EXPECT_TRUE(log.contains(u"[rpc_info_report_helper] [reportClientApi] clientApi: api.example.test:8443"_s));
}

TEST_F(ServiceLinkHelpersTest, PollingCallsBackEverySecondWhileOnlineUntilStopped) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  RpcStatusHelper& helper = RpcStatusHelper::share();
  // The helper hears the link's status through the engine's registry.
  QVariantList online{1};
  helper.callbackVNRPCStateNotify(0, {});
  int calls = 0;
  helper.checkRpcStatusIsOnline([&] { ++calls; });
  clock->advance(3000);
  EXPECT_EQ(calls, 0);  // offline ticks call nothing
  helper.callbackVNRPCStateNotify(1, online);
  clock->advance(999);
  EXPECT_EQ(calls, 0);
  clock->advance(1);
  EXPECT_EQ(calls, 1);
  clock->advance(2000);
  EXPECT_EQ(calls, 3);

  // A new wait replaces the old one: only the newest callback runs.
  int second = 0;
  helper.checkRpcStatusIsOnline([&] { ++second; RpcStatusHelper::share().closeCheckRpcStatusIsOnline(); });
  clock->advance(5000);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(second, 1);  // it stopped itself on its first tick
  EXPECT_FALSE(helper.isPolling());

  helper.checkRpcStatusIsOnline([&] { ++calls; });
  RpcStatusHelper::dispose();
  clock->advance(5000);
  EXPECT_EQ(calls, 3);
  helper.callbackVNRPCStateNotify(0, {});
}

TEST_F(ServiceLinkHelpersTest, TheLinkStatusReachesTheHelperThroughTheRegistry) {
  RpcStatusHelper& helper = RpcStatusHelper::share();
  const size_t listeners = gVnRpcClientEvents().statusListenerCount();
  EXPECT_GE(listeners, 1u);
  RpcStatusHelper::share();
  EXPECT_EQ(gVnRpcClientEvents().statusListenerCount(), listeners);  // registered once
  EXPECT_EQ(helper.state(), 0);
}

TEST_F(ServiceLinkHelpersTest, WallpaperChangesAreReportedForABoundPcUntilDisposed) {
  ports->wallpaper = u"/tmp/wall.png"_s;
  auto listener = std::make_unique<WallpaperChangeListener>();
  listener->start();
  listener->start();  // one subscription only
  Q_EMIT ShellHelper::wallerpaperChanges().changed();
  ASSERT_TRUE(vn::test::waitUntil([&] { return ports->calls.contains(u"wallpaper /tmp/wall.png"_s); }, 2000));
  EXPECT_EQ(ports->calls, (QStringList{u"ask wallpaper 123"_s, u"wallpaper /tmp/wall.png"_s}));

  ports->calls.clear();
  ports->remoteId = u"-1"_s;  // not bound
  Q_EMIT ShellHelper::wallerpaperChanges().changed();
  ports->remoteId.clear();
  Q_EMIT ShellHelper::wallerpaperChanges().changed();
  vn::test::waitUntil([] { return false; }, 50);
  EXPECT_TRUE(ports->calls.isEmpty());

  ports->remoteId = u"123"_s;
  vn::test::awaitTask(listener->dispose());
  EXPECT_FALSE(listener->isSubscribed());
  listener->start();  // a disposed listener never subscribes again
  EXPECT_FALSE(listener->isSubscribed());
  Q_EMIT ShellHelper::wallerpaperChanges().changed();
  vn::test::waitUntil([] { return false; }, 50);
  EXPECT_TRUE(ports->calls.isEmpty());

  PowerStateListener power;
  power.start();
  vn::test::awaitTask(power.dispose());
  EXPECT_TRUE(power.isDisposed());
}
