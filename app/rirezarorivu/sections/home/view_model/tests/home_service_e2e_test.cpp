// The home view model's status callback against the stand-in service Tarvel, its main client
// loaded in this process: a status post with the flag "1" reports the screen, the wallpaper and
// the app list to the service once per account, with the delay bounds of property 14; the same
// post and the wake-up message reach the permission panel, the account's remote-id map and the
// host list through the home services' own steps.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "group_view_model.h"
#include "home_services.h"
#include "home_view_model.h"
#include "host_manager_vm.h"
#include "main_client_e2e.h"
#include "provider_scope.h"
#include "qstring_print.h"
#include "shell_events.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_host_mgr.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

// The real service link; the account and the shell helper's paths answer here.
class ServiceLinkedServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return u"alice"_s; }
  QCoro::Task<std::optional<QString>> wallpaperPath(const QString& remoteId) override {
    co_return u"/tmp/wall-"_s + remoteId + u".png"_s;
  }
  QCoro::Task<std::optional<QString>> installedAppsPath(const QString& remoteId) override {
    co_return u"/tmp/apps-"_s + remoteId + u".json"_s;
  }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
};

// Only the account and the steps that would leave this process are answered here; the steps under
// test run as the program runs them.
class OwnerServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return u"bob"_s; }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
  void addLocalHost() override {}
  void runHandler(const QString&, const QVariantList&, bool) override {}
  void loadFcHistory(HomeViewModel&) override {}
};

// The service link and the security settings as the program reads them; what the bound-PC step
// decides is recorded.
class FirstAuthServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return u"carol"_s; }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void addLocalHost() override {}
  void runHandler(const QString&, const QVariantList&, bool) override {}
  void loadFcHistory(HomeViewModel&) override {}
  void clearPendingBindCallback(bool keepSetting) override { (keepSetting ? keptCleared : cleared)++; }
  void showFirstCreditAppAuthDialog() override { ++dialogs; }
  int dialogs = 0;
  int keptCleared = 0;
  int cleared = 0;
};

class HomeServiceE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    HomeServices::install(std::make_shared<ServiceLinkedServices>());
    home = std::make_unique<HomeViewModel>();
  }
  void TearDown() override {
    home->dispose();
    home.reset();
    HomeServices::install(nullptr);
  }
  bool control(const QJsonObject& command) { return service->command(command).value("ok"_L1).toBool(); }
  bool postStatus(const QJsonArray& items) {
    return service->post({{u"endpoint"_s, u"16308"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1027},
                          {u"items"_s, items}})
        .value("ok"_L1)
        .toBool();
  }
  // The service's calls named `fn` since `mark`, by their arguments.
  QList<QJsonArray> callsOf(const QString& fn, qsizetype mark) const {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) found << lines[i].value("args"_L1).toArray();
    }
    return found;
  }
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  static inline ServiceRun* service = nullptr;
  std::unique_ptr<HomeViewModel> home;
};

TEST_F(HomeServiceE2eTest, AStatusPostReportsOncePerAccount) {
  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s},
                       {u"login_info"_s, QJsonObject{{u"account"_s, u"alice"_s}, {u"remoteid"_s, u"9001"_s},
                                                     {u"userid"_s, u"u1"_s}}}}));
  ASSERT_TRUE(control({{u"cmd"_s, u"property"_s}, {u"id"_s, 14}, {u"name"_s, u"0"_s}, {u"type"_s, 6},
                       {u"value"_s, uR"({"wallpaper":0,"app_upload":0,"app_update":0})"_s}}));
  const qsizetype mark = service->requests().size();
  ASSERT_TRUE(postStatus({u"1"_s, u"1"_s}));
  ASSERT_TRUE(waitUntil([&] { return !callsOf(u"upload_local_apps_info"_s, mark).isEmpty(); }))
      << "service calls: " << service->requests().size() - mark;
  const QList<QJsonArray> screens = callsOf(u"update_primary_screen"_s, mark);
  ASSERT_EQ(screens.size(), 1);
  // The primary screen's full size, whole numbers.
  EXPECT_GT(screens.first().at(0).toInt(), 0);
  EXPECT_GT(screens.first().at(1).toInt(), 0);
  const QList<QJsonArray> wallpapers = callsOf(u"upload_wallerpaper"_s, mark);
  ASSERT_EQ(wallpapers.size(), 1);
  EXPECT_EQ(wallpapers.first().last().toString(), u"/tmp/wall-9001.png"_s);
  EXPECT_EQ(callsOf(u"upload_local_apps_info"_s, mark).first().last().toString(), u"/tmp/apps-9001.json"_s);
  VNRpcclientMgr& link = VNRpcclientMgr::share();
  EXPECT_EQ(link.getConfig(u"base"_s, u"last_account_upload_wallpaper"_s, QString()), u"alice"_s);
  EXPECT_EQ(link.getConfig(u"base"_s, u"last_account_upload_appicons"_s, QString()), u"alice"_s);

  // The same post again uploads nothing; a list of two items makes no call at all.
  const qsizetype second = service->requests().size();
  ASSERT_TRUE(postStatus({u"1"_s, u"1"_s}));
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"update_primary_screen"_s, second).size() == 1; }));
  EXPECT_TRUE(callsOf(u"upload_wallerpaper"_s, second).isEmpty());
  EXPECT_TRUE(callsOf(u"upload_local_apps_info"_s, second).isEmpty());
  const qsizetype third = service->requests().size();
  ASSERT_TRUE(postStatus({u"1"_s}));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(callsOf(u"update_primary_screen"_s, third).isEmpty());
}

TEST_F(HomeServiceE2eTest, TheServiceLinkReachesThePermissionPanelTheRemoteIdMapAndTheHostList) {
  HomeServices::install(std::make_shared<OwnerServices>());
  VNHostMgr hosts;
  GroupViewModel groups(hosts);
  ProviderScope scope({ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, true, [&] {
    return std::make_unique<HostManagerVm>(hosts, groups, [](const QString&, const QString&) {});
  })});
  int hostListChanges = 0;
  QObject::connect(&ProviderScope::read<HostManagerVm>(), &HostManagerVm::changed, [&] { ++hostListChanges; });
  QList<int> permissionSources;
  const auto subscription = VNEventBus::registerSubscription<HomePermissionEvent>(
      u"home_service_e2e"_s, [&](const HomePermissionEvent& event) { permissionSources << event.source; });

  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s},
                       {u"login_info"_s, QJsonObject{{u"account"_s, u"bob"_s}, {u"remoteid"_s, u"7007"_s},
                                                     {u"userid"_s, u"u2"_s}}}}));
  ASSERT_TRUE(postStatus({u"1"_s, u"1"_s}));
  ASSERT_TRUE(waitUntil([&] { return !permissionSources.isEmpty(); }));
  // Each status the link delivers rechecks the panel once (the link's own connect status may come
  // in before the posted one, depending on when the engine's loop first runs); every recheck comes
  // from the service link, none from the native helper.
  EXPECT_EQ(permissionSources.count(1), permissionSources.size()) << permissionSources.size();
  ASSERT_TRUE(waitUntil([] { return VNAccountMgr::share().localRemoteIdMap().value(u"bob"_s) == u"7007"_s; }));

  // The wake-up state changed (item 1 is 5): the host list is told; any other state is not its news.
  const int before = hostListChanges;
  ASSERT_TRUE(service->post({{u"endpoint"_s, u"16308"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1043},
                             {u"items"_s, QJsonArray{4, u""_s}}})
                  .value("ok"_L1)
                  .toBool());
  ASSERT_TRUE(service->post({{u"endpoint"_s, u"16308"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1043},
                             {u"items"_s, QJsonArray{5, u""_s}}})
                  .value("ok"_L1)
                  .toBool());
  ASSERT_TRUE(waitUntil([&] { return hostListChanges > before; }));
  EXPECT_EQ(hostListChanges, before + 1);
  subscription->cancel();
}

// A bound PC (flag "1", remote id and user id known) opens the first-authorisation dialog only
// while neither the access password nor app authorisation is on; asking must not switch app
// authorisation off.
TEST_F(HomeServiceE2eTest, ABoundPcOpensTheFirstAuthorisationDialogOnlyWithoutAVerificationMethod) {
  auto services = std::make_shared<FirstAuthServices>();
  HomeServices::install(services);
  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s},
                       {u"login_info"_s, QJsonObject{{u"account"_s, u"carol"_s}, {u"remoteid"_s, u"8008"_s},
                                                     {u"userid"_s, u"u3"_s}}}}));
  struct Case {
    const char* name;
    QString customPassword;
    QString appAuth;
    bool dialog;
  };
  const Case cases[] = {
      {"both off", u"0"_s, u"0"_s, true},
      {"app authorisation on", u"0"_s, u"1"_s, false},
      {"access password on", u"1"_s, u"0"_s, false},
      {"both on", u"1"_s, u"1"_s, false},
      {"both off again", u"0"_s, u"0"_s, true},
  };
  VNRpcclientMgr& link = VNRpcclientMgr::share();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(control({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, u"usecustomPassword"_s},
                         {u"value"_s, c.customPassword}}));
    ASSERT_TRUE(control({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, u"useappauthorization"_s},
                         {u"value"_s, c.appAuth}}));
    services->dialogs = services->keptCleared = services->cleared = 0;
    const qsizetype mark = service->requests().size();
    ASSERT_TRUE(postStatus({u"1"_s, u"1"_s}));
    ASSERT_TRUE(waitUntil([&] { return services->dialogs + services->keptCleared > 0; }));
    EXPECT_EQ(services->dialogs, c.dialog ? 1 : 0);
    EXPECT_EQ(services->keptCleared, c.dialog ? 0 : 1);
    EXPECT_EQ(services->cleared, 0);
    for (const QJsonArray& write : callsOf(u"set_config"_s, mark)) {
      EXPECT_NE(write.at(1).toString(), u"useappauthorization"_s) << "the check wrote " << write.at(2).toString().toStdString();
    }
    for (const QJsonArray& update : callsOf(u"update_config"_s, mark)) EXPECT_NE(update.at(0).toInt(), 6);
    EXPECT_EQ(link.getConfig(u"Security"_s, u"useappauthorization"_s, QString()), c.appAuth);
  }
}

}  // namespace
