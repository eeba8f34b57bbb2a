#include <gtest/gtest.h>

#include <memory>

#include "account_feature_services.h"
#include "account_services.h"
#include "await_task.h"
#include "credit_app_auth_model.h"
#include "credit_apply_open_notify_coordinator.h"
#include "personal_credit_incoming_coordinator.h"
#include "personal_credit_request.h"
#include "home_history_startup.h"
#include "login_services.h"
#include "plugin_store_services.h"
#include "projection_view_model.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "eventbus.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_manager_vm.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "vn_host_mgr.h"
#include "account_request.h"
#include "path_setting_widgets.h"
#include "rc_config_env_fixture.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A network fault reaches the device page through the start-up's wiring: its host panels close.
class NetworkFaultPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccountServices::reset();
    vn::app::installAccountFeatureServices();
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, false, [this] {
          return std::make_unique<HostManagerVm>(mgr, groups, [](const QString&, const QString&) {});
        })});
  }
  void TearDown() override {
    scope.reset();
    AccountServices::reset();
  }
  HostManagerVm& vm() { return ProviderScope::read<HostManagerVm>(); }
  void openPanels() {
    vm().setSelectedHost(hostlist_test::named(u"h1"_s, u"one"_s));
    vm().setShowHostDetailPopup(true);  // opens the detail panel too
    vm().setShowAboutPopup(true);
  }

  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  std::unique_ptr<ProviderScope> scope;
};

// The control page's shared folders belong to the signed-in account: once another account is
// signed in, the box shows that account's folders, and the engine's settings hold its list, which
// the next add or delete extends and stores.
class AccountSettingsReloadTest : public RcConfigEnvTest {
 protected:
  void SetUp() override {
    RcConfigEnvTest::SetUp();
    AccountServices::reset();
    vn::app::installAccountFeatureServices();
  }
  void TearDown() override {
    AccountServices::reset();
    RcConfigEnvTest::TearDown();
  }
};

TEST_F(AccountSettingsReloadTest, AnotherAccountsSignInShowsThatAccountsSharedFolders) {
  port->set(u"alice"_s, u"filepath0"_s, u"/srv/alice"_s);
  port->set(u"bob"_s, u"filepath0"_s, u"/srv/bob"_s);
  port->set(u"bob"_s, u"filepath2"_s, u"/srv/bob-2"_s);
  account->signedIn = u"alice"_s;
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  vn::test::awaitTask(config->loadVnrcConfig(true));
  VNRcConfigModel model(config, VNRcConfigRpc::share(), VNUserConfigMgr::share());
  FolderPathEditor folders(model);
  folders.show();
  ASSERT_TRUE(vn::test::waitUntil([&] { return folders.folders() == QStringList{u"/srv/alice"_s}; }, 3000))
      << folders.folders().join(u", "_s).toStdString();

  // What the sign-in (and an account switch) runs once the new account is the signed-in one.
  account->signedIn = u"bob"_s;
  initAppData(nullptr);
  const QStringList bobs{u"/srv/bob"_s, u"/srv/bob-2"_s};
  EXPECT_TRUE(vn::test::waitUntil([&] { return folders.folders() == bobs; }, 5000))
      << folders.folders().join(u", "_s).toStdString();
  EXPECT_EQ(config->folderSharePath(), bobs);
}

// Another account's sign-in leaves nothing of the previous one's casting on the casting page.
TEST(AccountResetTest, TheCastingPageForgetsThePreviousAccount) {
  AccountServices::reset();
  vn::app::installAccountFeatureServices();
  {
    ProviderScope scope(QList<ProviderEntry>{ProviderEntry::of<ProjectionViewModel>(u"ProjectionViewModel"_s)});
    ASSERT_TRUE(AccountServices::hooks().resetAccountViewModels);
    ProjectionViewModel& model = ProviderScope::read<ProjectionViewModel>();
    model.setProjectionConnecting();
    model.setProjectionConnectInfo({{u"cppItemMap"_s, QVariantMap{{u"name"_s, u"previous-pc"_s}}}});
    ASSERT_EQ(model.status(), ProjectionStatus::projecting);
    AccountServices::hooks().resetAccountViewModels(nullptr);
    EXPECT_EQ(model.status(), ProjectionStatus::idle);
    EXPECT_TRUE(model.cppItemMap().isEmpty());
    EXPECT_TRUE(model.castCode().isEmpty());
  }
  AccountServices::reset();
}

TEST_F(NetworkFaultPanelsTest, AFaultClosesTheHostPanelsAndTheAboutPanelAndNoFaultLeavesThem) {
  openPanels();
  subscribeNetworkExceptionEvent(ExceptionEvent(ExceptionEventType::none));
  EXPECT_EQ(vm().drawerNames(), DrawerNames::hostDetail);
  EXPECT_TRUE(vm().showAboutPopup());

  for (const ExceptionEventType fault : {ExceptionEventType::networkFailure, ExceptionEventType::badCertificate}) {
    openPanels();
    subscribeNetworkExceptionEvent(ExceptionEvent(fault));
    const int type = static_cast<int>(fault);
    EXPECT_EQ(vm().drawerNames(), std::nullopt) << type;
    EXPECT_FALSE(vm().showHostDetailPopup()) << type;
    EXPECT_FALSE(vm().showAboutPopup()) << type;
    EXPECT_EQ(vm().selectedHost(), nullptr) << type;
  }
}

QCoro::Task<QVariant> flagBefore(QStringList* steps, QVariant value) {
  *steps << u"flag"_s;
  co_return value;
}

QCoro::Task<> noWindow() { co_return; }

// The authorisation steps the start-up installs around an account and for session windows.
class CreditWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    AccountServices::reset();
    LoginServices::reset();
    vn::app::installAccountFeatureServices();
    vn::app::installHomeHistoryServices();
    CreditAppAuthServices services;
    services.clientId = [] { return u"c-1"_s; };
    services.takeUninstallFlag = [this] { return flagBefore(&steps, u"1"_s); };
    services.showMainWindow = [] { return noWindow(); };
    services.showControllerGrantPage = [this](int mode) { steps << u"grant "_s + QString::number(mode); };
    CreditAppAuthModel::_instance().setServices(std::move(services));
  }
  void TearDown() override {
    CreditAppAuthModel::_instance().setServices({});
    PluginStoreServices::install(nullptr);
    LoginServices::reset();
    AccountServices::reset();
    VnLogger::setImpl(nullptr);
  }
  vn::test::RecordingLogger log;
  QStringList steps;
};

TEST_F(CreditWiringTest, ASignInRunsTheFirstSignInCheckAndTheWaitingDialog) {
  LoginServices::get().creditAfterLogin();
  EXPECT_EQ(steps, QStringList{u"flag"_s});
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [showCreditWaitPage]"_s)) << log.lines().join(u'\n').toStdString();
}

TEST_F(CreditWiringTest, SessionWindowsOpenTheControllerGrantPageThroughTheMainWindow) {
  vn::test::awaitTask(PluginStoreServices::instance().openCreditControlAuthPage());
  EXPECT_EQ(steps, QStringList{u"grant 1"_s});
}

TEST_F(CreditWiringTest, ASignOutDropsTheQueuedApplyOpenNotices) {
  CreditApplyOpenNotifyCoordinator& coordinator = CreditApplyOpenNotifyCoordinator::share();
  bool opened = false;
  coordinator.setCurrentUserId([] { return u"42"_s; });
  coordinator.setOpenCallback([&opened](QVariantMap) -> QCoro::Task<> {
    opened = true;
    co_return;
  });
  coordinator.didChangeAppLifecycleState(u"paused"_s);
  const QString params = QString::fromLatin1(QByteArray(R"({"user_id":"42"})").toBase64());
  coordinator.handle(CreditSettingDispatchInfo{{}, {}, u"credit"_s, params});
  EXPECT_EQ(coordinator.pendingCount(), 1);
  ASSERT_TRUE(AccountServices::hooks().creditNotifyReset);
  AccountServices::hooks().creditNotifyReset();
  coordinator.didChangeAppLifecycleState(u"resumed"_s);
  EXPECT_EQ(coordinator.pendingCount(), 0);
  EXPECT_FALSE(opened);
  coordinator.setOpenCallback({});
  coordinator.setCurrentUserId({});
}

TEST_F(CreditWiringTest, TheAccountStepsReachThePersonalCreditLifecycle) {
  vn::test::RecordingLogger lines;
  VnLogger::setImpl(&lines);
  PersonalCreditIncomingCoordinator& incoming = PersonalCreditIncomingCoordinator::share();
  PersonalCreditQueuedRequest entry;
  entry.request.creditAuthId = u"a1"_s;
  incoming.queue().enqueue(entry);
  ASSERT_TRUE(AccountServices::hooks().creditSessionReady);
  ASSERT_TRUE(AccountServices::hooks().creditAccountCleared);
  AccountServices::hooks().creditSessionReady();
  AccountServices::hooks().creditAccountCleared(u"42"_s);
  // Switched off, an account event touches neither the queue nor the stored requests.
  EXPECT_EQ(incoming.queue().size(), 1);
  EXPECT_TRUE(lines.matching(u"[personal_credit]"_s).isEmpty());
  incoming.reset();
  VnLogger::setImpl(nullptr);
}

}  // namespace
