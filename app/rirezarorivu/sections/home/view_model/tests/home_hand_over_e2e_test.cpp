// What the service's status post starts in the main window, against the stand-in service Tarvel
// with its main client loaded here: the account the service hands over starts the account
// manager's automatic sign-in, and a binding the service reports moves this PC's entry of the host
// list to its remote id. The home services keep their own defaults for those two steps.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "account_mgr_seams.h"
#include "app_path_provider.h"
#include "group_view_model.h"
#include "home_services.h"
#include "home_view_model.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "main_client_e2e.h"
#include "pexa_path_define.h"
#include "provider_scope.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

// The steps beside the two under test answer here; the hand-over and the host list keep theirs.
class HandOverServices final : public HomeServices {
 public:
  std::optional<QString> account;
  std::optional<QString> accountName() override { return account; }
  void loadVerifyCode(HomeViewModel&) override {}
  void loadFcHistory(HomeViewModel&) override {}
  void runHandler(const QString&, const QVariantList&, bool) override {}
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
  void autoLoginTrace(const QString&) override {}
  void saveLocalRemoteId(const QString&, const QString&) override {}
  void updateIsDevicePage() override {}
  void publishPermissionChange() override {}
};

// The feature shown and this PC's name; where the PC is bound comes from the service.
class HandOverThisPcServices final : public HostListServices {
 public:
  bool showUnattendedFeature() override { return true; }
  std::optional<QString> accountLocalRemoteId() override { return std::nullopt; }
  QCoro::Task<QString> localHostName() override { co_return u"Desk PC"_s; }
  void showLoading(QWidget*) override {}
  void dismissLoading() override {}
  void track(const QString&, const QString&, const QString&) override {}
  void publishHostDetailExpand() override {}
};

class HomeHandOverE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(dir.isValid());
    PathRoots roots;
    roots.appDataRoaming = dir.filePath(u"roaming"_s);
    roots.installDir = dir.filePath(u"install/bin"_s);
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
    VnLogger::setImpl(&log);
    account_mgr_seams::install();
    HostListServices::install(std::make_shared<HandOverThisPcServices>());
    HomeServices::install(services);
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{ProviderEntry::of<HostManagerVm>(
        u"HostManagerVm"_s, true, [this] {
          return std::make_unique<HostManagerVm>(hosts, groups, [](const QString&, const QString&) {});
        })});
    home = std::make_unique<HomeViewModel>();
  }
  void TearDown() override {
    if (home) home->dispose();
    home.reset();
    scope.reset();
    HomeServices::install(nullptr);
    HostListServices::install(nullptr);
    account_mgr_seams::uninstall();
    VnLogger::setImpl(nullptr);
    VnPathProvider::reset();
  }
  bool control(const QJsonObject& command) { return service->command(command).value("ok"_L1).toBool(); }
  bool serviceRecord(const QJsonObject& loginInfo) {
    return control({{u"cmd"_s, u"set"_s}, {u"login_info"_s, loginInfo}});
  }
  // The service's status post of a link that came up without the first-start flag.
  bool postLinkUp() {
    return service->post({{u"endpoint"_s, u"16308"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1027},
                          {u"items"_s, QJsonArray{u"1"_s, u"0"_s}}})
        .value("ok"_L1)
        .toBool();
  }
  std::shared_ptr<VNHost> held(const QString& id) {
    for (const auto& host : hosts.remoteHosts()) {
      if (host->remoteId() == id) return host;
    }
    return nullptr;
  }
  static inline ServiceRun* service = nullptr;
  QTemporaryDir dir;
  vn::test::RecordingLogger log;
  std::shared_ptr<HandOverServices> services = std::make_shared<HandOverServices>();
  VNHostMgr hosts;
  GroupViewModel groups{hosts};
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<HomeViewModel> home;
};

TEST_F(HomeHandOverE2eTest, TheAccountTheServiceHandsOverStartsTheAutomaticSignIn) {
  ASSERT_TRUE(serviceRecord({{u"account"_s, u"alice"_s}, {u"remoteid"_s, u"-1"_s}}));
  // The service handed the account over in the shared accounts folder.
  QFile handedOver(QDir(PPathDefine::getAllAccountsDir()).filePath(u"finalLoginName"_s));
  ASSERT_TRUE(handedOver.open(QIODevice::WriteOnly));
  handedOver.write("alice");
  handedOver.close();

  ASSERT_TRUE(postLinkUp());
  ASSERT_TRUE(vn::test::waitUntil([&] { return log.contains(u"[auto_login_log] [tryAutoLoginStart]"_s); }))
      << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(u"reason=rpc_sync_account_file"_s)) << log.lines().join(u'\n').toStdString();
}

TEST_F(HomeHandOverE2eTest, NoHandedOverAccountStartsNoSignIn) {
  ASSERT_TRUE(serviceRecord({{u"account"_s, u"alice"_s}, {u"remoteid"_s, u"-1"_s}}));
  QFile::remove(QDir(PPathDefine::getAllAccountsDir()).filePath(u"finalLoginName"_s));
  ASSERT_TRUE(postLinkUp());
  // The post's other step, this PC's entry, shows that the post was handled.
  ASSERT_TRUE(vn::test::waitUntil([&] { return held(u"-1"_s) != nullptr; }));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(log.contains(u"[auto_login_log] [tryAutoLoginStart]"_s));
}

TEST_F(HomeHandOverE2eTest, ABindingTheServiceReportsMovesThisPcToItsRemoteId) {
  services->account = u"alice"_s;
  ASSERT_TRUE(serviceRecord({{u"account"_s, u"alice"_s}, {u"remoteid"_s, u"-1"_s}}));
  ASSERT_TRUE(postLinkUp());
  ASSERT_TRUE(vn::test::waitUntil([&] { return held(u"-1"_s) != nullptr; })) << "this PC has no entry while unbound";
  EXPECT_EQ(held(u"-1"_s)->name(), u"Desk PC"_s);

  ASSERT_TRUE(serviceRecord({{u"account"_s, u"alice"_s}, {u"remoteid"_s, u"2000000077"_s}, {u"userid"_s, u"u1"_s}}));
  ASSERT_TRUE(postLinkUp());
  ASSERT_TRUE(vn::test::waitUntil([&] { return held(u"2000000077"_s) != nullptr; }))
      << "the bound PC is not in the host list";
  EXPECT_EQ(held(u"-1"_s), nullptr);
  EXPECT_EQ(held(u"2000000077"_s)->name(), u"Desk PC"_s);
}

}  // namespace
