// A feature tile of the single-host view opening its session through the real entry checks: the
// account's single-point switch read from and claimed at the stand-in back end, the host list's
// mobile grant posted there, and the session window asked of the window host. Only the window
// host is in memory; what reaches it is the proof that the checks let the connect through.

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "fake_multi_window.h"
#include "group_view_model.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "host_list_services_fake.h"
#include "host_manager_vm.h"
#include "manual_time_source.h"
#include "plugin_item.h"
#include "provider_scope.h"
#include "single_device_desktop_online_widget.h"
#include "single_device_services.h"
#include "single_point_mgr_model.h"
#include "ub_remote_create_manager.h"
#include "vn_single_point_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Names this client in the model's services, in the status request and in the claim path, so a
// claim goes to /remotes/switch/client-this-pc/open; the three must agree.
const QString kClientId = u"client-this-pc"_s;

// Each test clicks a real tile and then watches two ends: the requests logged by the back end and
// the windows asked of FakeMultiWindow. Time is a manual clock, so what waits on it does not move
// until a helper or a test advances it.
class SingleDeviceConnectE2eTest : public hostlist_test::HostListStandinTest {
 protected:
  void SetUp() override {
    hostlist_test::HostListStandinTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    // The manual clock goes in before the managers and models are set up, so that a delay they
    // start on it is under the test's control.
    clockScope = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    resetWindows();
    AppWindowManager::share().init({});
    vn::toolkit::MultiWindow::setInstance(&windows);
    UBRemoteCreateManager::share().reset();
    VNSinglePointMgr::share().resetForTest();
    SinglePointModelServices::get().clientId = [] { return kClientId; };
    // Empty hooks bring back the program's own calls, so the tile's tap reaches the real connector
    // and not a recorder left by another test.
    SingleDeviceServices::hooks() = {};
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<SinglePointMgrModel>(u"SinglePointMgrModel"_s, true),
        ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, true, [this] {
          return std::make_unique<HostManagerVm>(mgr, groups, [](const QString&, const QString&) {});
        })});
    // The grant list names no remote, so phone 77 has no entry in it and has to be granted first.
    mgr._handleMobRemotesGrantList(QCborMap{{u"remotes"_s, QCborArray()}, {u"total_remote"_s, 3}});
    window.resize(800, 500);
    window.show();
  }
  void TearDown() override {
    // The tiles go first, while the models they may read still exist; the window host is unset
    // before its member object dies.
    tiles.reset();
    scope.reset();
    SinglePointModelServices::reset();
    VNSinglePointMgr::share().resetForTest();
    UBRemoteCreateManager::share().reset();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    resetWindows();
    clockScope.reset();
    hostlist_test::HostListStandinTest::TearDown();
  }

  static void resetWindows() {
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    AppSubWindowManger::share().clear();
  }
  // The remote-desktop tile of `host`, clicked as a user does.
  void clickDesktopTile(const std::shared_ptr<VNHost>& host) {
    PluginItemModel desktop;
    desktop.type = PluginItemType::control;
    desktop.title = u"Remote Desktop"_s;
    tiles = std::make_unique<SingleDeviceDesktopOnlineWidget>(host, QList<PluginItemModel>{desktop}, nullptr, nullptr,
                                                              false, false, std::make_shared<SingleDevicePreviewState>(),
                                                              &window);
    tiles->resize(600, 300);
    tiles->show();
    // Lets the pending show and layout events run, so the click at the tile's centre uses its
    // settled geometry.
    QCoreApplication::processEvents();
    ASSERT_EQ(tiles->tiles().size(), 1);
    QWidget* tile = tiles->tiles().front();
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  }
  // The switch as the back end tells it, taken into the model once its notice is due.
  void readSwitch() {
    awaitTask(VNSinglePointMgr::share().getSinglePointStatus(kClientId, true));
    // One millisecond past the notice delay; the rounds of event processing then let queued
    // follow-ups reach the model.
    clock->advance(VNSinglePointMgr::kNotifyDelayMs + 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Settled once no request is out: the checks chain several round trips.
  void settle(const std::function<bool()>& done) {
    // Each poll moves the clock 50 ms before asking, so delays inside the checks expire while the
    // back end's replies come in.
    vn::test::waitUntil([&] {
      clock->advance(50);
      return done();
    });
  }
  // The remote ids of the session windows asked for, as their start data names them.
  QStringList openedRemoteIds() const {
    QStringList ids;
    for (const QString& arguments : windows.created) {
      const QString id = findRemoteId(QJsonDocument::fromJson(arguments.toUtf8()).object());
      // Windows without a remote id are left out, so this list can be shorter than
      // windows.created; the tests check the size of that one separately.
      if (!id.isEmpty()) ids << id;
    }
    return ids;
  }
  static QString findRemoteId(const QJsonObject& start) {
    // A missing key at either level gives an empty string and not an error.
    return start.value(u"subHost"_s).toObject().value(u"remote_id"_s).toString();
  }
  SinglePointMgrModel& singlePoint() { return ProviderScope::read<SinglePointMgrModel>(); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::unique_ptr<vn::toolkit::ScopedTimeSource> clockScope;
  FakeMultiWindow windows;
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  std::unique_ptr<ProviderScope> scope;
  QWidget window;
  // Declared after window, its parent, and so destroyed before it; in the other order the window
  // would delete the child and this pointer would delete it again.
  std::unique_ptr<SingleDeviceDesktopOnlineWidget> tiles;
};

TEST_F(SingleDeviceConnectE2eTest, AnotherClientHoldingTheSwitchAndARefusedClaimOpenNoSession) {
  const auto pc = hostlist_test::host({u"11"_s, u"office pc"_s, true, u"windows"_s});
  mgr.addRemoteHost(pc);
  standin().command({{u"cmd"_s, u"account.switch_holder"_s}, {u"clientId"_s, u"client-elsewhere"_s}});
  readSwitch();
  ASSERT_FALSE(singlePoint().isOpen());
  answer(u"POST"_s, u"/remotes/switch/"_s + kClientId + u"/open"_s, 403,
         QJsonObject{{u"error"_s, u"remotes/switch_locked"_s}});
  // Drops the requests made by reading the switch, so the count below starts at the click.
  standin().clearLog();

  clickDesktopTile(pc);
  settle([this] { return !callsTo(u"/remotes/switch/"_s + kClientId + u"/open"_s).isEmpty(); });
  // The claim being sent does not yet show what follows it: 20 rounds of 100 ms give a wrongly
  // opened window 2 seconds of clock time to appear.
  for (int i = 0; i < 20; ++i) {
    clock->advance(100);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(callsTo(u"/remotes/switch/"_s + kClientId + u"/open"_s).size(), 1) << "the claim was never asked";
  EXPECT_TRUE(windows.created.isEmpty()) << "a refused single-point claim opened a session window";
  EXPECT_FALSE(singlePoint().isOpen());
}

TEST_F(SingleDeviceConnectE2eTest, AClaimTheBackEndGrantsOpensTheSession) {
  const auto pc = hostlist_test::host({u"11"_s, u"office pc"_s, true, u"windows"_s});
  mgr.addRemoteHost(pc);
  // Same start as the refused case, but with no answer set for the claim, so the back end's own
  // handling grants it.
  standin().command({{u"cmd"_s, u"account.switch_holder"_s}, {u"clientId"_s, u"client-elsewhere"_s}});
  readSwitch();
  ASSERT_FALSE(singlePoint().isOpen());
  standin().clearLog();

  clickDesktopTile(pc);
  settle([this] { return !windows.created.isEmpty(); });
  ASSERT_EQ(windows.created.size(), 1) << "the claimed switch did not let the connect through";
  EXPECT_EQ(callsTo(u"/remotes/switch/"_s + kClientId + u"/open"_s).size(), 1);
  EXPECT_EQ(openedRemoteIds(), QStringList{u"11"_s}) << windows.created.value(0).toStdString();
}

TEST_F(SingleDeviceConnectE2eTest, AnUngrantedPhoneIsGrantedThroughTheHostListThenOpens) {
  const auto phone = hostlist_test::host({u"77"_s, u"phone"_s, true, u"android"_s});
  mgr.addRemoteHost(phone);
  standin().clearLog();

  clickDesktopTile(phone);
  // The alert is the first stop: without a grant the connect waits for the user's consent, so no
  // window may exist yet.
  settle([this] { return !services->alerts.isEmpty(); });
  ASSERT_EQ(services->alerts.size(), 1) << "the host list was not asked for the grant";
  EXPECT_TRUE(windows.created.isEmpty()) << "an ungranted phone opened before its grant";
  ASSERT_TRUE(services->alerts.front().sureCallback);
  // Stands for the user's yes; the grant request and then the window follow from it.
  services->alerts.front().sureCallback();

  settle([this] { return !windows.created.isEmpty(); });
  const QList<QJsonObject> posted = callsTo(u"/remote-grant/grant"_s);
  ASSERT_EQ(posted.size(), 1);
  // The id is text in the host, "77", but the body must carry it as the number 77 and hold nothing
  // else.
  EXPECT_EQ(QJsonDocument::fromJson(posted.front().value(u"body"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"remote_id"_s, 77}}));
  EXPECT_TRUE(phone->isMobGranted.value_or(false));
  ASSERT_EQ(windows.created.size(), 1) << "the granted phone did not open";
  EXPECT_EQ(openedRemoteIds(), QStringList{u"77"_s});
}

TEST_F(SingleDeviceConnectE2eTest, AGrantedPhoneOpensWithoutAsking) {
  const auto phone = hostlist_test::host({u"78"_s, u"phone"_s, true, u"android"_s});
  // Set on the host itself before the click, which skips the alert although the grant list is
  // empty.
  phone->isMobGranted = true;
  mgr.addRemoteHost(phone);

  clickDesktopTile(phone);
  settle([this] { return !windows.created.isEmpty(); });
  EXPECT_TRUE(services->alerts.isEmpty());
  ASSERT_EQ(windows.created.size(), 1);
  EXPECT_EQ(openedRemoteIds(), QStringList{u"78"_s});
}

}  // namespace
