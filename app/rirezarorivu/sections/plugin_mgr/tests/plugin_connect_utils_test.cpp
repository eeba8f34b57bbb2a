// The connect entry checks and the small tests on a host's reported state, and the address list.

#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include "await_task.h"
#include "host_connect_records.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connect_services.h"
#include "vn_plugin_connect_utils.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class FakeConnectServices final : public VnPluginConnectServices {
 public:
  QString thisDeviceFastcode() override { return ownFastcode; }
  void showConnectSelfAlert(QPointer<QWidget>) override { ++selfAlerts; }
  std::shared_ptr<VNHost> hostByFastcode(const QString&) override { return nullptr; }
  QCoro::Task<bool> singlePointCheck(QPointer<QWidget>, bool apiRequest) override {
    singlePointApi = apiRequest;
    co_return singlePointAllows;
  }
  QCoro::Task<bool> isFeatureSupported(QPointer<QWidget>, PluginType) override { co_return supported; }
  QCoro::Task<bool> hostListCheckMobileGrant(std::shared_ptr<VNHost>, QPointer<QWidget>,
                                             std::function<void(std::shared_ptr<VNHost>)>, PluginType) override {
    ++grantChecks;
    co_return false;
  }
  QString signedInAccountName() override { return account; }
  QCoro::Task<QVariant> preference(QString key) override { co_return prefs.value(key); }
  QCoro::Task<bool> setPreference(QString key, QVariant value) override {
    prefs.insert(key, value);
    co_return true;
  }
  QCoro::Task<> showFirstSeamlessTips() override {
    ++seamlessTips;
    co_return;
  }
  QCoro::Task<> openConnectPage(std::shared_ptr<VNHost> host, PluginType type,
                                PluginConnectOpenRequest request) override {
    opened.append(host->remoteId() + u"/"_s + toString(type) + (request.isFirstSeamless ? u"/first"_s : QString()));
    co_return;
  }

  QString ownFastcode = u"123456789"_s;
  bool singlePointAllows = true;
  bool singlePointApi = false;
  bool supported = true;
  QString account = u"alice"_s;
  QHash<QString, QVariant> prefs;
  int selfAlerts = 0;
  int grantChecks = 0;
  int seamlessTips = 0;
  QStringList opened;
};

class ConnectUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = std::make_shared<FakeConnectServices>();
    VnPluginConnectServices::install(services);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    VnPluginConnectServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }

  static std::shared_ptr<VNHost> host(const QString& remoteId, const QString& fastcode = u"555666777"_s) {
    return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId},
                                            {u"state"_s, QCborMap{{u"fastcode"_s, fastcode}}}});
  }
  QStringList connectOnce(const std::shared_ptr<VNHost>& target, PluginType type, PluginConnectRequest request = {}) {
    QStringList reasons;
    request.taskId = u"task-1"_s;
    request.failedTaskFun = [&reasons](const std::optional<QString>& taskId, const QString& reason) {
      reasons << taskId.value_or(QString()) + u":"_s + reason;
    };
    awaitTask(VnPluginConnectUtils::pluginConnect(nullptr, target, type, request));
    return reasons;
  }

  std::shared_ptr<FakeConnectServices> services;
  vn::test::RecordingLogger log;
};

TEST_F(ConnectUtilsTest, ThisDeviceAndSinglePointRefusalsNameTheirReason) {
  EXPECT_EQ(connectOnce(host(u"R"_s, u"123456789"_s), PluginType::file),
            (QStringList{u"task-1:Cannot remote local host with fastcode."_s}));
  EXPECT_EQ(services->selfAlerts, 1);

  services->singlePointAllows = false;
  PluginConnectRequest api;
  api.apiRequest = true;
  EXPECT_EQ(connectOnce(host(u"R"_s), PluginType::desktop, api),
            (QStringList{u"task-1:No single authorization available. Unable to connect."_s}));
  EXPECT_TRUE(services->singlePointApi);
  EXPECT_TRUE(services->opened.isEmpty());

  services->singlePointAllows = true;
  EXPECT_TRUE(connectOnce(host(u"R"_s), PluginType::cmd).isEmpty());
  EXPECT_EQ(services->opened, (QStringList{u"R/PluginType.cmd"_s}));

  services->supported = false;
  connectOnce(host(u"R"_s), PluginType::ssh);
  EXPECT_EQ(services->opened.size(), 1);
}

TEST_F(ConnectUtilsTest, FirstSeamlessUseIsRecordedPerAccount) {
  PluginConnectRequest seamless;
  seamless.seamlessPath = u"C:/app.exe"_s;
  connectOnce(host(u"S1"_s), PluginType::desktop, seamless);
  EXPECT_EQ(services->prefs.value(u"seamlessS1"_s).toString(), u"alice:S1"_s);
  EXPECT_EQ(services->seamlessTips, 1);
  connectOnce(host(u"S1"_s), PluginType::desktop, seamless);
  EXPECT_EQ(services->seamlessTips, 1);
  services->account = u"bob"_s;
  connectOnce(host(u"S1"_s), PluginType::desktop, seamless);
  EXPECT_EQ(services->seamlessTips, 2);
  EXPECT_EQ(services->prefs.value(u"seamlessS1"_s).toString(), u"bob:S1"_s);
  EXPECT_EQ(services->opened, (QStringList{u"S1/PluginType.desktop/first"_s, u"S1/PluginType.desktop"_s,
                                           u"S1/PluginType.desktop/first"_s}));
  // Without a seamless path nothing is read or shown.
  connectOnce(host(u"S2"_s), PluginType::desktop);
  EXPECT_FALSE(services->prefs.contains(u"seamlessS2"_s));
}

TEST_F(ConnectUtilsTest, ItemsMapToTheirFeatureAndOthersOpenNothing) {
  PluginItemModel item;
  item.type = PluginItemType::powerOff;
  awaitTask(VnPluginConnectUtils::pluginItemConnect(nullptr, host(u"I"_s), item));
  item.type = PluginItemType::log;
  awaitTask(VnPluginConnectUtils::pluginItemConnect(nullptr, host(u"I"_s), item));
  item.type = PluginItemType::watch;
  awaitTask(VnPluginConnectUtils::pluginItemConnect(nullptr, host(u"I"_s), item, [] { return false; }));
  EXPECT_EQ(services->opened, (QStringList{u"I/PluginType.shutdown"_s}));
}

TEST_F(ConnectUtilsTest, GrantedMobileHostPassesWithoutAskingTheHostList) {
  auto phone = host(u"M"_s);
  phone->expressInfo = ExpressInfo{};
  phone->expressInfo->osInfo = QCborMap{{u"platform"_s, u"android"_s}};
  phone->isMobGranted = true;
  connectOnce(phone, PluginType::camera);
  EXPECT_EQ(services->grantChecks, 0);
  phone->isMobGranted = false;
  connectOnce(phone, PluginType::camera);
  EXPECT_EQ(services->grantChecks, 1);
  EXPECT_EQ(services->opened.size(), 1);
}

TEST(VnPluginUtilsTest, StatusBitsAndFeatureSupport) {
  for (const auto& [status, needs] : std::vector<std::pair<qint64, bool>>{{-1, false}, {0, false}, {1024, true}, {1536, true}, {512, false}}) {
    EXPECT_EQ(VnPluginUtils::isNeedPassword(status), needs) << status;
  }
  EXPECT_TRUE(VnPluginUtils::statusCodeSupportRequest(1536));
  EXPECT_FALSE(VnPluginUtils::statusCodeSupportRequest(-512));

  RemoteAddrInfo bare;
  bare.remote = HostStateInfo::fromStateJson(QCborMap{});
  for (const QString& name : {u"rdp"_s, u"forward"_s, u"foldershare"_s, u"anything"_s}) {
    EXPECT_TRUE(VnPluginUtils::isSupportPlugin(bare, name)) << name.toStdString();
  }
  EXPECT_FALSE(VnPluginUtils::isSupportPlugin(bare, u"desktop"_s));
  EXPECT_FALSE(VnPluginUtils::isSupportPlugin(std::nullopt, u"file"_s));

  RemoteAddrInfo android;
  android.remote = HostStateInfo::fromStateJson(
      QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"android"_s}, {u"sound"_s, true}}}});
  EXPECT_TRUE(VnPluginUtils::isSupportPlugin(android, u"soundv2"_s));
  EXPECT_TRUE(VnPluginUtils::isMobile(android));
  EXPECT_FALSE(VnPluginUtils::isIOS(android));
  EXPECT_EQ(VnPluginUtils::isSupportFastCodeRequest(android), 1);
  android.remote->statusCode = 512;
  EXPECT_EQ(VnPluginUtils::isSupportFastCodeRequest(android), 0);
  RemoteAddrInfo windows;
  windows.remote = HostStateInfo::fromStateJson(QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"windows"_s}}}});
  EXPECT_EQ(VnPluginUtils::isSupportFastCodeRequest(windows), 0);
}

TEST(AddressListTest, EntriesCountAndExtraData) {
  struct Case {
    const char* name;
    ExpressInfo answer;
    bool forwardedOnly;
    bool usingP2PCMD;
    std::optional<std::pair<QString, int>> expected;
  };
  auto answer = [](QString https, QString udp, QString https6, QString udp6, QString extra) {
    ExpressInfo info;
    info.httpsAddress = std::move(https);
    info.udpAddress = std::move(udp);
    info.httpsAddress6 = std::move(https6);
    info.udpAddress6 = std::move(udp6);
    info.extraData = std::move(extra);
    return info;
  };
  const std::vector<Case> cases = {
      {"trailing slash", answer(u"a:443/"_s, u"u:8"_s, {}, {}, {}), false, true,
       std::pair(u"a:443/desktop;u:8/desktop;UsingMultiChannel://;"_s, 1)},
      {"all four", answer(u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"X://;"_s), false, true,
       std::pair(u"a/desktop;b/desktop;c/desktop;d/desktop;X://;"_s, 2)},
      {"no p2p command", answer(u"a"_s, {}, {}, {}, u"UsingP2PCMD://;Keep://;UsingP2PCMD://;"_s), false, false,
       std::pair(u"a/desktop;Keep://;"_s, 1)},
      {"p2p command kept", answer(u"a"_s, {}, {}, {}, u"UsingP2PCMD://;"_s), false, true,
       std::pair(u"a/desktop;UsingP2PCMD://;"_s, 1)},
      {"udp only", answer({}, u"u"_s, {}, u"u6"_s, {}), false, true,
       std::pair(u"u/desktop;u6/desktop;UsingMultiChannel://;"_s, 0)},
      {"forwarded only", answer(u"a"_s, u"u"_s, u"c"_s, u"d"_s, {}), true, true,
       std::pair(u"a/desktop;UsingMultiChannel://;"_s, 1)},
      {"none", answer({}, {}, {}, {}, u"X://;"_s), false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    VNHost host;
    host.expressInfo = c.answer;
    EXPECT_EQ(VNPluginConnector::getAddUrl(host, c.forwardedOnly, u"desktop"_s, c.usingP2PCMD), c.expected) << c.name;
  }
  VNHost noAnswer;
  EXPECT_FALSE(VNPluginConnector::getAddUrl(noAnswer, false, u"desktop"_s).has_value());

  RemoteAddrSvrInfo server;
  server.addr = u"p2p"_s;
  server.forwardAddr = u"fwd"_s;
  server.serverIp = u"1.2.3.4"_s;
  server.serverIpV6 = u"::1"_s;
  const auto plain = VNPluginConnector::getP2pServerInfo(server);
  const auto forward = VNPluginConnector::getP2pServerInfo(server, true);
  ASSERT_TRUE(plain && forward);
  EXPECT_EQ(plain->serverAddress, u"p2p"_s);
  EXPECT_EQ(forward->serverAddress, u"fwd"_s);
  EXPECT_EQ(forward->ipv4Address, u"1.2.3.4"_s);
  EXPECT_EQ(forward->ipv6Address, u"::1"_s);
  EXPECT_FALSE(VNPluginConnector::getP2pServerInfo(std::nullopt).has_value());
}

}  // namespace
