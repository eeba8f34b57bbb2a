// Every engine's queries of the main window and the main window's answers: in the main engine the
// same handlers answer in-process; a sub-window's query is checked against what the host carries.
#include <QtCore/QCborArray>

#include <memory>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "fake_multi_window.h"
#include "p_store.h"
#include "shared_preferences_utils.h"
#include "store_test_fixture.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class RecordingStoreServices final : public SubWindowStoreServices {
 public:
  QStringList calls;
  std::optional<QString> account;
  std::optional<QString> api;
  std::optional<int> permission;
  std::optional<QString> accountName() override { return account; }
  std::optional<QString> clientApi() override { return api; }
  qint64 getRetryCount(const QString& fastCode) override {
    calls << u"retry:"_s + fastCode;
    return 4;
  }
  void sendConnectPluginImpl(PluginType type, const QString& serialId, bool isFastCode,
                             const QString& sid) override {
    calls << u"connect:"_s + QString::number(int(type)) + u':' + serialId + u':' +
                 (isFastCode ? u"fast"_s : u"host"_s) + u':' + sid;
  }
  QString refreshChangeControlCode(const QString& fastcode) override {
    calls << u"refreshCode:"_s + fastcode;
    return u"code-2"_s;
  }
  std::optional<int> takeChangeControlPermission(const QString& fastCode) override {
    calls << u"takePermission"_s + (fastCode.isEmpty() ? QString() : u":"_s + fastCode);
    return std::exchange(permission, std::nullopt);
  }
  void runFastcodeDesktopConnectOnMain(const QString&, const QString& fastCode, bool isChange,
                                       std::optional<int> setting,
                                       const QString& visitCode) override {
    calls << u"handOver:"_s + fastCode + u':' + visitCode + u':' + (isChange ? u"1"_s : u"0"_s) +
                 u':' + (setting ? QString::number(*setting) : u"none"_s);
  }
  void runCancelChangeControlOnMain(const QString& remoteId) override { calls << u"cancel:"_s + remoteId; }
};

class SubWindowStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    AppWindowManager::share().resetForTest();
    AppMainWindowsListenerManager::share().clear();
    SubWindowStore::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(&host);
    SubWindowStoreServices::install(services);
  }
  void TearDown() override {
    SubWindowStoreServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    StoreTest::TearDown();
  }
  void becomeMainWindow() {
    AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
  }
  void becomeSubWindow() {
    AppWindowManager::share().markSubWindow();
    AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remote"_s, u"own"_s), u"4"_s);
    AppSubWindowCore::share().install();
  }
  QCborValue local(const QString& method, const QCborMap& payload = {}) {
    return awaitTask(AppWindowManager::share().sendMessageToMain(method, payload));
  }
  // The payload the host carried of the last call, without the target key the sender adds.
  QCborMap lastPayload() const {
    QCborMap payload = host.calls.last().arguments.toMap();
    payload.remove(u"methodTargetId"_s);
    return payload;
  }

  FakeMultiWindow host;
  std::shared_ptr<RecordingStoreServices> services = std::make_shared<RecordingStoreServices>();
  SubWindowStore& store = SubWindowStore::share();
};

}  // namespace

TEST_F(SubWindowStoreTest, SignedOutMainWindowAnswersAndTheQueriesDefaults) {
  becomeMainWindow();
  struct Case {
    QString method;
    QCborMap payload;
    QCborValue answer;
  };
  const QList<Case> cases = {
      {u"getUserid"_s, {}, QCborValue(QCborValue::Null)},
      {u"getAccount"_s, {}, QCborValue(QCborValue::Null)},
      {u"getIsPersonAccount"_s, {}, true},
      {u"accountIsLogined"_s, {}, false},
      {u"sendRefreshToken"_s, {}, QString()},
      {u"getBindLoginMethods"_s, {},
       QCborMap{{u"bindEmail"_s, QString()}, {u"bindMobile"_s, QString()},
                {u"isAuthorizeWeixin"_s, false}, {u"isinitpw"_s, true}}},
      {u"getLocalRemoteId"_s, {}, u"-1"_s},
      {u"getOverseasDomainMap"_s, {}, QCborMap()},
      {u"getCampaignList"_s, {{u"key"_s, u"unknown"_s}}, u"{\"campaigns\":[]}"_s},
      {u"getClientSecret"_s, {}, QString()},
      {u"isDesktopControlled"_s, {}, QCborValue(QCborValue::Null)},
      {u"extendInfo"_s, {}, QCborValue(QCborValue::Null)},
      {u"getFileTransferItem"_s, {{u"remoteId"_s, u"A"_s}}, QCborValue(QCborValue::Null)},
      {u"deleteAdvertisementCacheWithAdId"_s, {{u"adId"_s, u"7"_s}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(local(c.method, c.payload), c.answer) << c.method.toStdString();
  EXPECT_EQ(awaitTask(store.getUserId()), QString());
  EXPECT_EQ(awaitTask(store.getAccountName()), QString());
  EXPECT_TRUE(awaitTask(store.isPersonAccount()));
  EXPECT_FALSE(awaitTask(store.getAccountIsLogined()));
  EXPECT_EQ(awaitTask(store.getCampaignList(u"unknown"_s)), u"{\"campaigns\":[]}"_s);
  EXPECT_EQ(awaitTask(store.getRetryCount(u"123"_s)), 4);
  EXPECT_TRUE(awaitTask(store.getOverseasDomainMap()).isEmpty());
  EXPECT_TRUE(host.calls.isEmpty());  // the main window never leaves its own engine
}

TEST_F(SubWindowStoreTest, AQueryOfASubWindowTurnsNullIntoItsDefaultAndRefusesOtherTypes) {
  becomeSubWindow();
  host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(QCborValue::Null); };
  EXPECT_EQ(awaitTask(store.getRetryCount(u"1"_s)), 0);
  EXPECT_EQ(awaitTask(store.getCurrentThemeMode()), u"system"_s);
  EXPECT_FALSE(awaitTask(store.isPersonAccount()));
  EXPECT_EQ(awaitTask(store.getSecret()), QString());
  EXPECT_FALSE(awaitTask(store.getUserConfig({})).has_value());
  EXPECT_FALSE(awaitTask(store.setUserConfig({})));
  EXPECT_FALSE(awaitTask(store.isDesktopControlled()).has_value());
  EXPECT_FALSE(awaitTask(store.getTransAdInfo()).has_value());
  EXPECT_FALSE(awaitTask(store.getFileTransferredRecord(u"A"_s)).has_value());
  host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(5); };
  EXPECT_THROW(awaitTask(store.getClientId()), SubWindowStoreError);
  EXPECT_THROW(awaitTask(store.isPersonAccount()), SubWindowStoreError);
  // The lenient ones convert instead.
  EXPECT_TRUE(awaitTask(store.getAccountIsLogined()));
  host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(u"TRUE"_s); };
  EXPECT_TRUE(awaitTask(store.getAccountIsLogined()));
  EXPECT_TRUE(awaitTask(store.setUserConfig({})));
  host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(u"{not json"_s); };
  EXPECT_THROW(awaitTask(store.getUserConfig({})), SubWindowStoreError);
  host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(u"null"_s); };
  EXPECT_FALSE(awaitTask(store.getUserConfig({})).has_value());
  host.answer = [](const FakeMultiWindow::Call&) {
    QCborMap domains;
    domains.insert(qint64(1), 2);
    domains.insert(u"cn"_s, u"example.invalid"_s);
    return QCborValue(domains);
  };
  const QMap<QString, QString> domains = awaitTask(store.getOverseasDomainMap());
  EXPECT_EQ(domains, (QMap<QString, QString>{{u"1"_s, u"2"_s}, {u"cn"_s, u"example.invalid"_s}}));
}

TEST_F(SubWindowStoreTest, QueriesSendTheirFixedPayloads) {
  becomeSubWindow();
  awaitTask(store.getUserConfig({}));
  EXPECT_EQ(host.calls.last().method, u"getUserConfig"_s);
  EXPECT_EQ(lastPayload(), (QCborMap{{u"type"_s, u"user"_s}, {u"modules"_s, QString()}}));
  awaitTask(store.getUserConfig({ModuleName::common, ModuleName::littlez}));
  EXPECT_EQ(lastPayload().value(u"modules"_s), QCborValue(u"common,littlez"_s));
  awaitTask(store.setConfigToService(u"1"_s));
  EXPECT_EQ(lastPayload(), (QCborMap{{u"section"_s, u"base"_s}, {u"name"_s, u"gpu_dec"_s}, {u"szValue"_s, u"1"_s}}));
  awaitTask(store.sendPluginConnect(u"s1"_s, u"123456789"_s, PluginType::file, true));
  EXPECT_EQ(lastPayload(), (QCborMap{{u"sid"_s, u"s1"_s}, {u"serialId"_s, u"123456789"_s},
                                     {u"pluginType"_s, 3}, {u"isFastCode"_s, true}}));
  const qsizetype sent = host.calls.size();
  store.updateAdvertisementCache(QString());
  store.cacheCampaignList(u"k"_s, QString());
  EXPECT_EQ(host.calls.size(), sent);  // empty texts are not sent
  store.setAdverDeadLine(u"ad"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return host.calls.size() == sent + 1; }));
  EXPECT_EQ(lastPayload(), (QCborMap{{u"adKey"_s, u"ad"_s}, {u"day"_s, 7}}));
}

// Required keys of the wrong type fail their handler: the sender gets null and nothing is done.
TEST_F(SubWindowStoreTest, BadPayloadsAnswerNullAndReachNoManager) {
  becomeMainWindow();
  const QList<std::pair<QString, QCborMap>> bad = {
      {u"getRetryCount"_s, {{u"fastCode"_s, 5}}},
      {u"sendPluginConnect"_s, {{u"sid"_s, u"s"_s}, {u"serialId"_s, u"A"_s}, {u"pluginType"_s, 25}, {u"isFastCode"_s, false}}},
      {u"sendPluginConnect"_s, {{u"sid"_s, u"s"_s}, {u"serialId"_s, u"A"_s}, {u"pluginType"_s, u"3"_s}, {u"isFastCode"_s, false}}},
      {u"sendPluginConnect"_s, {{u"sid"_s, u"s"_s}, {u"serialId"_s, u"A"_s}, {u"pluginType"_s, -1}, {u"isFastCode"_s, false}}},
      {u"getAdvertisementCache"_s, {{u"adId"_s, u"1"_s}}},
      {u"setAdverDeadLine"_s, {{u"adKey"_s, u"k"_s}, {u"day"_s, u"7"_s}}},
      {u"getCampaignList"_s, {{u"key"_s, QCborArray{}}}},
  };
  for (const auto& [method, payload] : bad) {
    EXPECT_TRUE(local(method, payload).isNull()) << method.toStdString();
  }
  EXPECT_TRUE(services->calls.isEmpty());
  local(u"sendPluginConnect"_s, {{u"sid"_s, u"s"_s}, {u"serialId"_s, u"A"_s}, {u"pluginType"_s, 19}, {u"isFastCode"_s, false}});
  EXPECT_EQ(services->calls, QStringList{u"connect:19:A:host:s"_s});
}

TEST_F(SubWindowStoreTest, ChangeOfControllerCodeIsAskedOnlyForAPartnerId) {
  becomeMainWindow();
  EXPECT_EQ(local(u"refreshChangeControlCode"_s, {{u"fastcode"_s, QString()}}), QCborValue(QString()));
  EXPECT_EQ(local(u"refreshChangeControlCode"_s), QCborValue(QString()));
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(local(u"refreshChangeControlCode"_s, {{u"fastcode"_s, u"123"_s}}), QCborValue(u"code-2"_s));
  EXPECT_EQ(services->calls, QStringList{u"refreshCode:123"_s});
}

TEST_F(SubWindowStoreTest, HandOverTakesThePendingPermissionEvenWithoutAFastCode) {
  becomeMainWindow();
  services->permission = 6;
  local(u"changeControlOpenFastcodeDesktop"_s, {{u"visitCode"_s, u"v"_s}});
  EXPECT_EQ(services->calls, QStringList{u"takePermission"_s});
  EXPECT_TRUE(log.contains(u"[subwindow_store] [_runMethodChangeControlOpenFastcodeDesktop] fastCode is empty"_s));
  services->permission = 14;
  local(u"changeControlOpenFastcodeDesktop"_s, {{u"fastCode"_s, u"123"_s}, {u"visitCode"_s, u"v"_s},
                                               {u"isChangeControlConnect"_s, u"true"_s}});
  EXPECT_EQ(services->calls.last(), u"handOver:123:v:1:14"_s);
  // The setting taken is the one kept for that inviting peer.
  EXPECT_TRUE(services->calls.contains(u"takePermission:123"_s));
  local(u"cancelChangeControlRequest"_s, {{u"remoteId"_s, QString()}});
  EXPECT_TRUE(log.contains(u"[subwindow_store] [_runMethodCancelChangeControlRequest] peerRemoteKey is empty"_s));
  local(u"cancelChangeControlRequest"_s, {{u"remoteId"_s, u"R"_s}});
  EXPECT_EQ(services->calls.last(), u"cancel:R"_s);
}

// The first address the account gives is kept as a preference, once per engine life, so that a
// later start has one before the account loads.
TEST_F(SubWindowStoreTest, ClientApiIsStoredOnceAndReadBackWithoutAnAccountAddress) {
  becomeMainWindow();
  EXPECT_EQ(local(u"getClientApi"_s), QCborValue(QString()));
  services->api = u"api.example.invalid:8443"_s;
  EXPECT_EQ(local(u"getClientApi"_s), QCborValue(u"api.example.invalid:8443"_s));
  services->api = u"other.example.invalid"_s;
  EXPECT_EQ(local(u"getClientApi"_s), QCborValue(u"other.example.invalid"_s));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"getClientApi"_s)).toString(),
            u"api.example.invalid:8443"_s);
  services->api.reset();
  EXPECT_EQ(local(u"getClientApi"_s), QCborValue(u"api.example.invalid:8443"_s));
  EXPECT_TRUE(log.contains(u"result: api.example.invalid:8443, source: cache"_s));
}

// "setConfigToService" is the configuration owner's own handler, registered at its place: with
// the service link off the value lands in the preferences under its key, and the caller hears
// that it was kept.
TEST_F(SubWindowStoreTest, SetConfigToServiceGoesThroughTheConfigurationOwnersHandler) {
  VNRpcclientMgr::share().init(false);
  becomeMainWindow();
  EXPECT_TRUE(awaitTask(store.setConfigToService(u"1"_s)));
  EXPECT_TRUE(vn::test::waitUntil([] {
    return awaitTask(SharedPreferencesUtils::getData(u"gpu_dec"_s)).toString() == u"1"_s;
  }));
  EXPECT_EQ(AppMainWindowsListenerManager::share().methodNames().count(u"setConfigToService"_s), 1);
}
