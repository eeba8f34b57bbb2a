#include <gtest/gtest.h>

#include <QtCore/QCborMap>

#include "await_task.h"
#include "home_view_model.h"
#include "app_localizations.h"
#include "l10n.h"
#include "personal_credit_incoming_coordinator.h"
#include "personal_credit_lifecycle_coordinator.h"
#include "personal_credit_notification_coordinator.h"
#include "personal_credit_request.h"
#include "host_status_coordinator.h"
#include "manual_time_source.h"
#include "recording_home_services.h"
#include "recording_logger.h"
#include "rpcclient_events.h"
#include "vn_core_link_types.h"
#include "vn_host_mgr.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QVariant kHdr = qint64(0x1000);

VnrcLoginInfo infoWith(const QString& remoteId, const QString& userId, bool assistance = true) {
  VnrcLoginInfo info;
  info.remoteid = remoteId;
  info.userid = userId;
  info.assistance = assistance;
  return info;
}

class HomeViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    HomeServices::install(services);
    vm = std::make_unique<HomeViewModel>();
    QObject::connect(vm.get(), &HomeViewModel::changed, [this] { ++notified; });
    services->calls.clear();
  }
  void TearDown() override {
    vm->dispose();
    vm.reset();
    HomeServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }
  void msg(int id, const QVariantList& items) { vm->callbackVNRPCMsgNotify(id, items, vn::core_link::VNMsgHeaderView(nullptr)); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingHomeServices> services = std::make_shared<RecordingHomeServices>();
  std::unique_ptr<HomeViewModel> vm;
  int notified = 0;
};

TEST_F(HomeViewModelTest, DefaultsAndTheSharedInstanceHasNothingAttached) {
  for (HomeViewModel* model : {vm.get(), &HomeViewModel::share()}) {
    EXPECT_EQ(model->pluginType, u"desktop"_s);
    EXPECT_EQ(model->fastcodeText, u"••• ••• •••"_s);
    EXPECT_EQ(model->viCode, u"------"_s);
    EXPECT_TRUE(model->enableAssistance());
    EXPECT_FALSE(model->fcHistoryLoaded);
    EXPECT_FALSE(model->loginInfo.has_value());
  }
  EXPECT_NE(&HomeViewModel::share(), vm.get());
  EXPECT_TRUE(HomeViewModel::share().attachTrace().isEmpty());
  EXPECT_EQ(vm->attachTrace().size(), 19);
  EXPECT_EQ(vm->attachTrace().at(4), u"VNWebSocketMgr.notify+blacklist+Vnp2pTelemetryHandler"_s);
  EXPECT_EQ(vm->attachTrace().at(7), u"HostStatusCoordinator.attach"_s);
  EXPECT_TRUE(log.contains(u"info:[home_view_model] HomeViewModel init"_s));
  ASSERT_NE(vm->controllingStatusCoordinator(), nullptr);
  EXPECT_EQ(vm->controllingStatusCoordinator()->cooldownMs(), 30000);
}

TEST_F(HomeViewModelTest, TheIncomingPasswordFreeRequestsAreWiredAtStartUp) {
  // The steps name the coordinators they set up, and each one holds what the step gave it.
  const QStringList trace = vm->attachTrace();
  EXPECT_TRUE(trace.contains(u"PersonalCreditIncomingCoordinator.presenter"_s));
  EXPECT_TRUE(PersonalCreditNotificationCoordinator::share().isConfigured());
  const auto texts = PersonalCreditLifecycleCoordinator::share().notificationTexts();
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->title, l10n().personalCreditNotificationTitle());
  EXPECT_EQ(texts->body, l10n().personalCreditNotificationBody());
  EXPECT_EQ(texts->bodyMonitorWall, l10n().personalCreditNotificationBodyMonitorWall());
  EXPECT_NE(texts->body, texts->bodyMonitorWall);
  // A forced sign-out empties the queue even with the feature switched off.
  PersonalCreditQueuedRequest entry;
  entry.request.creditAuthId = u"a1"_s;
  PersonalCreditIncomingCoordinator::share().queue().enqueue(entry);
  vm->_handleLogout(1);
  EXPECT_TRUE(services->has(u"handler PersonalCreditIncomingCoordinator.reset 0"_s));
  services->HomeServices::runHandler(u"PersonalCreditIncomingCoordinator.reset"_s, {}, false);
  EXPECT_TRUE(PersonalCreditIncomingCoordinator::share().queue().isEmpty());
}

TEST_F(HomeViewModelTest, StatusConnectedReportsOncePerAccount) {
  services->account = u"alice"_s;
  services->info = infoWith(u"9001"_s, u"u1"_s);
  services->properties.insert(u"14/0"_s, uR"({"wallpaper":0,"app_upload":0,"app_update":0})"_s);
  services->screen = QSize(1920, 1080);
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_TRUE(services->has(u"updatePrimaryScreen(1920,1080)"_s));
  EXPECT_TRUE(services->has(u"uploadWallpaper(/wall/9001.png)"_s));
  EXPECT_TRUE(services->has(u"uploadLocalAppsInfo(/apps/9001.json)"_s));
  EXPECT_EQ(services->config.value(u"base/last_account_upload_wallpaper"_s), u"alice"_s);
  EXPECT_EQ(services->config.value(u"base/last_account_upload_appicons"_s), u"alice"_s);
  EXPECT_EQ(vm->lastReportedAccount, u"alice"_s);

  services->calls.clear();
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_FALSE(services->hasPrefix(u"uploadWallpaper"_s));
  EXPECT_FALSE(services->hasPrefix(u"uploadLocalAppsInfo"_s));

  services->calls.clear();
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s});
  vm->callbackVNRPCStateNotify(0, {kHdr, u"0"_s, u"1"_s});
  EXPECT_TRUE(services->calls.isEmpty()) << services->calls.join(u'\n').toStdString();
}

TEST_F(HomeViewModelTest, APostedStatusThroughTheServiceLinkDispatcherReachesTheStatusCallback) {
  services->account = u"alice"_s;
  services->info = infoWith(u"9001"_s, u"u1"_s);
  services->properties.insert(u"14/0"_s, uR"({"wallpaper":0,"app_upload":0,"app_update":0})"_s);
  VN_MsgHeader_ header{};
  header.scope = 10;
  header.type = 0;
  header.args[0].asInt64 = 1027;
  const QVariant address = QVariant::fromValue(static_cast<qint64>(reinterpret_cast<intptr_t>(&header)));
  gVnRpcClientEvents().dispatchEvents(QVariantList{address, u"1"_s, u"1"_s});
  EXPECT_TRUE(services->has(u"updatePrimaryScreen(1280,800)"_s));
  EXPECT_TRUE(services->has(u"uploadWallpaper(/wall/9001.png)"_s));
  EXPECT_TRUE(services->has(u"uploadLocalAppsInfo(/apps/9001.json)"_s));
  services->calls.clear();
  gVnRpcClientEvents().dispatchEvents(QVariantList{address, u"1"_s});
  EXPECT_TRUE(services->calls.isEmpty()) << services->calls.join(u'|').toStdString();
}

TEST_F(HomeViewModelTest, WithoutPropertyFourteenEachUploadWaitsWholeSecondsUpToFiveMinutes) {
  services->account = u"bob"_s;
  services->info = infoWith(u"7"_s, u"u"_s);
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  qint64 wallAt = -1, appsAt = -1;
  for (int ms = 0; ms <= 300000 && (wallAt < 0 || appsAt < 0); ms += 250) {
    if (wallAt < 0 && services->hasPrefix(u"uploadWallpaper"_s)) wallAt = ms;
    if (appsAt < 0 && services->hasPrefix(u"uploadLocalAppsInfo"_s)) appsAt = ms;
    clock->advance(250);
  }
  ASSERT_GE(wallAt, 0);
  ASSERT_GE(appsAt, 0);
  EXPECT_LE(wallAt, 300000);
  EXPECT_LE(appsAt, 300000);
  // Checked on a 250 ms grid after each advance: whole seconds land on a multiple of 1000.
  EXPECT_EQ(wallAt % 1000, 0);
  EXPECT_EQ(appsAt % 1000, 0);
}

TEST_F(HomeViewModelTest, AppListWaitsWithTheUpdateBoundOnceUploadedAndStoresTheFlag) {
  services->config.insert(u"upload_appicons/carol"_s, u"0"_s);
  vn::test::awaitTask(vm->reportRemoteAppInfo(u"carol"_s, u"5"_s, 300, 0));
  EXPECT_TRUE(services->has(u"uploadLocalAppsInfo(/apps/5.json)"_s));
  EXPECT_EQ(services->config.value(u"upload_appicons/carol"_s), u"1"_s);
}

TEST_F(HomeViewModelTest, FlagNotOneSignedOutStartsTheAutomaticSignInOnlyWithTheAccountFile) {
  services->syncFile = true;
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"0"_s});
  EXPECT_TRUE(services->has(u"trace rpcTriggerAutoLogin"_s));
  EXPECT_TRUE(services->has(u"autoLogin rpc_sync_account_file"_s));
  EXPECT_TRUE(services->has(u"loginInfo(update)"_s));
  EXPECT_TRUE(services->has(u"shortcutLinkReady"_s));
  EXPECT_TRUE(services->has(u"setBindDeviceListService"_s));
  EXPECT_TRUE(services->has(u"addLocalHost"_s));
  EXPECT_TRUE(services->has(u"handler restartConnectGroup 0"_s));

  services->calls.clear();
  services->syncFile = false;
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"0"_s});
  EXPECT_TRUE(services->has(u"trace rpcSyncAccountFileNotFound"_s));
  EXPECT_FALSE(services->hasPrefix(u"autoLogin"_s));
}

// The record re-read with updating is the view model's, as the ID panel's own read keeps it.
TEST_F(HomeViewModelTest, FlagNotOneKeepsTheReReadSignInRecord) {
  VnrcLoginInfo device;
  device.fastcode = u"528371946"_s;
  device.remoteid = u"-1"_s;
  services->info = device;
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"0"_s});
  ASSERT_TRUE(vm->loginInfo);
  EXPECT_EQ(vm->loginInfo->fastcode, u"528371946"_s);
}

TEST_F(HomeViewModelTest, AFailingAccountFileLookupCountsAsNoFile) {
  services->syncThrows = true;
  EXPECT_FALSE(vn::test::awaitTask(vm->isExistSyncAccountFile()));
  EXPECT_TRUE(log.contains(u"error:isExistSyncAccountFile error: accounts folder unreadable"_s));
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"0"_s});
  EXPECT_TRUE(services->has(u"trace rpcSyncAccountFileNotFound"_s));
}

TEST_F(HomeViewModelTest, BindingByRemoteIdAndUserId) {
  services->account = u"alice"_s;
  // Bound, no user id: no first-authorisation dialog, the pending callback cleared.
  services->info = infoWith(u"12345"_s, QString());
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_FALSE(services->has(u"showFirstCreditAppAuthDialog"_s));
  EXPECT_TRUE(services->has(u"clearPendingBindCallback"_s));
  EXPECT_TRUE(services->has(u"bindSuccess 12345"_s));
  EXPECT_TRUE(services->has(u"saveLocalRemoteId alice=12345"_s));

  // Bound with a user id and neither password nor app authorisation: the dialog.
  services->calls.clear();
  services->info = infoWith(u"12345"_s, u"u9"_s);
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_TRUE(services->has(u"showFirstCreditAppAuthDialog"_s));
  services->calls.clear();
  services->appAuth = true;
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_TRUE(services->has(u"clearPendingBindCallback(keep)"_s));
  EXPECT_FALSE(services->has(u"showFirstCreditAppAuthDialog"_s));

  // Unbound, need_bind "0": no bind although one was pending.
  services->calls.clear();
  services->info = infoWith(u"-1"_s, QString());
  services->config.insert(u"need_bind/alice"_s, u"0"_s);
  services->pendingBind = true;
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_FALSE(services->has(u"bindClient"_s));
  EXPECT_FALSE(services->pendingBind);

  // Unbound, need_bind "1": the pending bind runs once.
  services->calls.clear();
  services->config.insert(u"need_bind/alice"_s, u"1"_s);
  services->pendingBind = true;
  vm->callbackVNRPCStateNotify(1, {kHdr, u"1"_s, u"1"_s});
  EXPECT_EQ(services->count(u"bindClient"_s), 1);
  EXPECT_LT(services->calls.indexOf(u"curuserHavePwd"_s), services->calls.indexOf(u"bindClient"_s));
  EXPECT_FALSE(services->pendingBind);
}

TEST_F(HomeViewModelTest, MessageTable) {
  struct Row {
    int id;
    QVariantList items;
    QString expected;  // "" = nothing at all
  };
  const Row rows[] = {
      {1043, {kHdr, u"5"_s, u"x"_s}, u"setWakeupStatus"_s},
      {1043, {kHdr, 5.9, u"x"_s}, u"setWakeupStatus"_s},
      {1043, {kHdr, 4, u"x"_s}, QString()},
      {1043, {kHdr, u"5"_s}, QString()},
      {1052, {kHdr}, QString()},
      {1052, {kHdr, 3}, u"handler pluginStopMethod 2"_s},
      {1039, {kHdr}, u"handler fastCodeControlRequestMethod 1 header"_s},
      {1117, {kHdr, 1}, QString()},
      {1117, {kHdr, 1, 2}, u"handler remoteFileStatusMethod 3"_s},
      {1176, {}, u"handler fastCodeControlReqQueryRiskMethod 0 header"_s},
      {1300, {kHdr, 1, 2}, QString()},
      {1045, {kHdr, 1, 2}, QString()},
      {1253, {kHdr, u"0"_s, u"0"_s}, QString()},
      {1523, {kHdr, 1, 2}, u"handler SensitiveProcessModel.alertSensitiveProcess 1"_s},
  };
  for (const Row& row : rows) {
    services->calls.clear();
    msg(row.id, row.items);
    if (row.expected.isEmpty()) {
      EXPECT_TRUE(services->calls.isEmpty()) << row.id << ": " << services->calls.join(u'|').toStdString();
    } else {
      EXPECT_EQ(services->calls, QStringList{row.expected}) << row.id;
    }
  }
}

TEST_F(HomeViewModelTest, TemporaryControlMessageSetsTheFieldOnly) {
  notified = 0;
  msg(1561, {kHdr, u"0"_s, QString()});
  EXPECT_FALSE(vm->enableAssistance());
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(notified, 0);
  msg(1561, {kHdr, u"1"_s});
  EXPECT_FALSE(vm->enableAssistance());
}

TEST_F(HomeViewModelTest, InitEncryptKeyRunsItsHandlerThenTheGuardReportThenTheUpgradeCheck) {
  msg(1562, {kHdr, u"k"_s});
  EXPECT_EQ(services->calls, (QStringList{u"handler initEncryptKeyMethod 2"_s,
                                          u"handler RpcInfoReportHelper.reportInfoToWrongProcess 0"_s,
                                          u"handler AppHelper.checkUpgradeAndRedirect 0"_s}));
}

TEST_F(HomeViewModelTest, LenientIntegerReading) {
  EXPECT_EQ(HomeViewModel::itemAsInt(7), 7);
  EXPECT_EQ(HomeViewModel::itemAsInt(qint64(1) << 40), qint64(1) << 40);
  EXPECT_EQ(HomeViewModel::itemAsInt(-2.7), -2);
  EXPECT_EQ(HomeViewModel::itemAsInt(u"12"_s), 12);
  EXPECT_EQ(HomeViewModel::itemAsInt(u" 3.9 "_s), 3);
  EXPECT_EQ(HomeViewModel::itemAsInt(u"abc"_s), 0);
  EXPECT_EQ(HomeViewModel::itemAsInt(QVariant()), 0);
  EXPECT_EQ(HomeViewModel::itemAsInt(QVariantList{1}), 0);
}

TEST_F(HomeViewModelTest, EnableAssistanceSetter) {
  vm->setEnableAssistance(true);
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(notified, 0);

  services->info = infoWith(u"-1"_s, QString());
  vm->setEnableAssistance(false);
  EXPECT_EQ(services->calls, (QStringList{u"updateFastcodeTemporaryControl(false)"_s,
                                          u"setEnableAssistance(false)"_s, u"loginInfo"_s,
                                          u"logoutNodisconnectplugin"_s}));
  EXPECT_EQ(notified, 1);
  services->calls.clear();
  vm->setEnableAssistance(true);
  EXPECT_TRUE(services->has(u"reLogin"_s));

  services->calls.clear();
  services->info = infoWith(u"42"_s, u"u"_s);
  vm->setEnableAssistance(false);
  EXPECT_EQ(services->calls, (QStringList{u"updateFastcodeTemporaryControl(false)"_s,
                                          u"setEnableAssistance(false)"_s, u"loginInfo"_s}));
}

TEST_F(HomeViewModelTest, ControlStatusPushes) {
  auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"42"_s}});
  services->hosts = {host};
  vm->onControlStatusChange(42, u"1"_s);
  EXPECT_TRUE(host->isBeingControlled);
  EXPECT_TRUE(log.contains(u"debug:[home_view_model] [onControlStatusChange] isControlling: 1, remoteId: 42"_s));
  EXPECT_EQ(notified, 1);
  vm->onControlStatusChange(42, u"0"_s);
  vm->onControlStatusChange(42, u"0"_s);
  EXPECT_FALSE(host->isBeingControlled);
  EXPECT_EQ(notified, 3);
  vm->onControlStatusChange(77, u"1"_s);
  EXPECT_TRUE(log.contains(u"error:[home_view_model] [onControlStatusChange] hostInfo is null, remoteId: 77"_s));
  EXPECT_EQ(notified, 3);
}

TEST_F(HomeViewModelTest, PushedLogoutSignsOutShowsTheDeviceTabAndTellsEverySubWindow) {
  vm->inputFastcode = u"123456789"_s;
  vm->_handleLogout(5);
  EXPECT_TRUE(log.contains(u"info:[home_view_model] _handleLogout errorCode: 5"_s));
  EXPECT_TRUE(services->has(u"signOut"_s));
  EXPECT_TRUE(services->has(u"showDeviceTab"_s));
  EXPECT_TRUE(services->has(u"subWindows logout {}"_s));
  EXPECT_TRUE(vm->inputFastcode.isEmpty());
  EXPECT_LT(services->calls.indexOf(u"signOut"_s), services->calls.indexOf(u"showDeviceTab"_s));
}

TEST_F(HomeViewModelTest, OnlyTheSixSettingsTheHomePageShowsRebuildIt) {
  VNRcConfig& config = *VNRcConfig::share();
  for (VNRcConfigKeys key : {VNRcConfigKeys::all, VNRcConfigKeys::useSystemUser, VNRcConfigKeys::useCustomPassword,
                             VNRcConfigKeys::useAppAuth, VNRcConfigKeys::autoRun, VNRcConfigKeys::vcodeRefreshRule}) {
    notified = 0;
    vm->callbackVNRcConfigChange(config, key);
    EXPECT_EQ(notified, 1) << static_cast<int>(key);
  }
  notified = 0;
  vm->callbackVNRcConfigChange(config, VNRcConfigKeys::enableAiConversationFloatingBall);
  EXPECT_EQ(notified, 0);
}

TEST_F(HomeViewModelTest, ResetsClearTheInputsAndRaiseTheResetFlagOnce) {
  vm->inputViCode = u"1234"_s;
  vm->inputFastcode = u"123456789"_s;
  vm->inputFastcodeShow = u"123 456 789"_s;
  vm->isEditVIcode = true;
  vm->fcHistoryLoaded = true;
  vm->fcHistoryList = {HistoryRecordInfo{}, HistoryRecordInfo{}};
  vm->resetHome();
  EXPECT_TRUE(vm->inputViCode.isEmpty());
  EXPECT_TRUE(vm->inputFastcode.isEmpty());
  EXPECT_TRUE(vm->inputFastcodeShow.isEmpty());
  EXPECT_FALSE(vm->isEditVIcode);
  EXPECT_FALSE(vm->fcHistoryLoaded);
  EXPECT_TRUE(vm->fcHistoryList.isEmpty());
  EXPECT_TRUE(vm->resetFcInput());
  EXPECT_EQ(notified, 1);
  vm->resetFcCtrl();
  EXPECT_EQ(notified, 1) << "already raised";
  vm->setResetFcInput(false);
  EXPECT_EQ(notified, 1) << "lowering does not notify";
}

TEST_F(HomeViewModelTest, HostListChangesRebuildTheHomePageUntilDisposed) {
  VNHostMgr::share()._notifyListenersRemotesChanged();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(services->has(u"handler refreshFcHistoryRemarks 0"_s));
  vm->dispose();
  services->calls.clear();
  VNHostMgr::share()._notifyListenersRemotesChanged();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(HomeViewModelTest, DisconnectOrderClosesTheConnectGroupAndDisposeSilencesGuardedNotify) {
  vm->onDisconnectPlugin(u"c7"_s);
  EXPECT_TRUE(services->has(uR"(main connectGroupCloseAllConnection {"clientid":"c7"})"_s));
  vm->dispose();
  notified = 0;
  vm->hostMgrRemotesDidChanged();
  EXPECT_EQ(notified, 0);
  vm->setEnableAssistance(false);
  EXPECT_EQ(notified, 1);
}

}  // namespace
