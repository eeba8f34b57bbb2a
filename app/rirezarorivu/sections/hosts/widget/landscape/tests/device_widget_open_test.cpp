// The device page's dispatcher: the checks before a desktop or file session in their order,
// the self check, the grant gate with its retry, and the detail flow.

#include "device_widget_open.h"
#include "sys_future_support.h"
#include "group_view_model.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "host_list_services_fake.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using hostlist_test::HostFixture;

// Each check appends its name, so a test reads the order in which the flow ran them.
class RecordingOpenServices final : public DeviceOpenServices {
 public:
  QString ownFastcode() override { return own; }
  // The step is recorded before the answer is given, so a refused platform still shows up as the
  // last step of the flow.
  bool checkPlatforms(SystemType platform) override {
    steps.append(u"platform:"_s + toString(platform));
    return !refusedPlatforms.contains(platform);
  }
  bool checkPlugin(PluginType type) override {
    steps.append(u"plugin:"_s + pluginTypeName(type));
    return true;
  }
  // An ID that was not put into byFastcode gives a null host, which is the case of a partner ID
  // that belongs to no host of the account.
  std::shared_ptr<VNHost> hostByFastcode(const QString& fastcode) override {
    steps.append(u"lookup:"_s + fastcode);
    return byFastcode.value(fastcode);
  }
  // The coroutine never suspends: it records the step and hands back the singlePoint flag, so a
  // test sets that flag before it starts a flow.
  QCoro::Task<bool> singlePointCheck(QWidget*) override {
    steps.append(u"singlePoint"_s);
    co_return singlePoint;
  }
  void openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type) override {
    opened.append(host->remoteId() + u':' + pluginTypeName(type));
  }
  void showConnectSelfAlert(QWidget*) override { steps.append(u"selfAlert"_s); }
  void consolePrint(const QString& line) override { console.append(line); }

  // The default equals none of the numeric IDs the tests use, so the self check only matches where
  // a test sets this field.
  QString own = u"••• ••• •••"_s;
  QList<SystemType> refusedPlatforms;
  QHash<QString, std::shared_ptr<VNHost>> byFastcode;
  bool singlePoint = true;
  QStringList steps;
  QStringList opened;
  QStringList console;
};

class FakeOpenPage final : public IDeviceOpenPage {
 public:
  explicit FakeOpenPage(HostManagerVm& vm) : vm(vm) {}
  QWidget* pageContext() override { return nullptr; }
  HostManagerVm& hostManagerVm() override { return vm; }
  // What is recorded is the drawer the view model held before the call, not the one asked for. The
  // base class then carries out the change, so a test can see both the state before and the state
  // after.
  void showListExpandInfo(DrawerNames drawer) override {
    drawers.append(vm.drawerNames());
    IDeviceOpenPage::showListExpandInfo(drawer);
  }
  // The host is only noted and nothing waits for a frame, so the size of reloads is the number of
  // reloads asked for.
  void reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost> host) override { reloads.append(host); }

  HostManagerVm& vm;
  QList<std::optional<DrawerNames>> drawers;
  QList<std::shared_ptr<VNHost>> reloads;
};

class DeviceWidgetOpenTest : public hostlist_test::HostListStandinTest {
 protected:
  void SetUp() override {
    hostlist_test::HostListStandinTest::SetUp();
    // The services are installed for the whole process, so they go in after the base fixture is
    // ready and come out in TearDown before the base fixture is taken down.
    DeviceOpenServices::install(open);
  }
  void TearDown() override {
    DeviceOpenServices::install(nullptr);
    hostlist_test::HostListStandinTest::TearDown();
  }
  // Returns the same pointer that was added to the manager, so tests can compare hosts by
  // identity.
  std::shared_ptr<VNHost> put(const HostFixture& fixture) {
    auto host = hostlist_test::host(fixture);
    mgr.addRemoteHost(host);
    return host;
  }
  // Gives an online Android host together with a grant list that has no entries, so host 77 is not
  // among the granted ones and the flow meets the grant gate.
  std::shared_ptr<VNHost> phone() {
    auto host = put({u"77"_s, u"phone"_s, true, u"android"_s});
    mgr._handleMobRemotesGrantList(QCborMap{{u"remotes"_s, QCborArray()}, {u"total_remote"_s, 3}});
    return host;
  }
  // Flows started through the tap handlers are not awaited by the tests, so one pass of the event
  // loop lets their pending steps run before the checks.
  void settle() { QCoreApplication::processEvents(); }

  std::shared_ptr<RecordingOpenServices> open = std::make_shared<RecordingOpenServices>();
  // From here on each member takes a reference to an earlier one: the groups to the manager, the
  // view model to both, the page to the view model, the dispatcher to the page. The order of
  // declaration has to stay, as it also makes them go away in reverse.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  FakeOpenPage page{vm};
  DeviceWidgetOpen dispatcher{page};
};

TEST_F(DeviceWidgetOpenTest, DoubleClickOpensADesktopForOnlineAccountAndPartnerIdHosts) {
  // A fixture with only an ID and a name counts as an online Windows host, which is why the steps
  // below start with platform:windows.
  dispatcher._handDoubleTap(put({u"77"_s, u"desk"_s}));
  settle();
  EXPECT_EQ(open->opened, QStringList{u"77:desktop"_s});
  EXPECT_EQ(open->steps, (QStringList{u"platform:windows"_s, u"plugin:desktop"_s, u"singlePoint"_s}));

  // Only the opened list is emptied. The steps keep growing through the test, so the lookup check
  // further down searches all of them.
  open->opened.clear();
  dispatcher._handDoubleTap(put({u"78"_s, u"sleeping"_s, false}));
  settle();
  EXPECT_TRUE(open->opened.isEmpty()) << "an offline account host";

  // The lookup is made with the plain ID 123456789, while the session is opened for the remote ID
  // that carries a k in front of it.
  auto partner = VNHost::fake(u"123456789"_s);
  dispatcher._handDoubleTap(partner);
  settle();
  EXPECT_EQ(open->opened, QStringList{u"k123456789:desktop"_s}) << "a partner-ID host even while offline";
  EXPECT_TRUE(open->steps.contains(u"lookup:123456789"_s));
  EXPECT_TRUE(log.contains(u"[device_widget] [_handleTapEvent] handleType: DeviceHandleType.control, tap hostName: "_s));
}

TEST_F(DeviceWidgetOpenTest, APartnerIdOfAnUnsupportedAccountHostStopsBeforeTheGrantGate) {
  auto same = put({u"90"_s, u"kvm"_s, true, u"kvm"_s, u"555666777"_s});
  open->byFastcode.insert(u"555666777"_s, same);
  // The partner host itself says nothing of this platform: the lookup by 555666777 finds the
  // account's own host, and that host's platform is the one refused.
  open->refusedPlatforms = {same->expressPlatform()};
  auto partner = VNHost::fake(u"555666777"_s);
  awaitTask(dispatcher._handleControl(partner));
  // As the platform check is the last step, neither the plugin check nor the single-point check
  // ran after it.
  EXPECT_EQ(open->steps.last(), u"platform:"_s + toString(same->expressPlatform()));
  EXPECT_TRUE(open->opened.isEmpty());
}

TEST_F(DeviceWidgetOpenTest, ThisDevicesOwnIdIsRefusedBeforeAnyOtherCheck) {
  open->own = u"111222333"_s;
  auto self = put({u"40"_s, u"me"_s, true, u"windows"_s, u"111222333"_s});
  for (const DeviceHandleType type : {DeviceHandleType::control, DeviceHandleType::file}) {
    open->steps.clear();
    dispatcher._handleTapEvent(self, type);
    settle();
    EXPECT_EQ(open->steps, QStringList{u"selfAlert"_s}) << toString(type).toStdString();
  }
  EXPECT_TRUE(open->opened.isEmpty());
  // The file flow prints a console line for a host it goes on with, so an empty console shows that
  // the self check comes before that print.
  EXPECT_TRUE(open->console.isEmpty());
}

TEST_F(DeviceWidgetOpenTest, TheFileFlowPrintsItsLineAndOpensAFileSession) {
  auto host = put({u"77"_s, u"desk"_s});
  dispatcher._handleTapEvent(host, DeviceHandleType::file);
  settle();
  EXPECT_EQ(open->console, QStringList{u"远程文件：desk remoteId:77, osName:"_s + host->osName()});
  EXPECT_EQ(open->steps, (QStringList{u"platform:windows"_s, u"plugin:file"_s, u"singlePoint"_s}));
  EXPECT_EQ(open->opened, QStringList{u"77:file"_s});

  open->opened.clear();
  // The host and the flow are those of the first half, so the missing session can only come from
  // this flag.
  open->singlePoint = false;
  dispatcher._handleTapEvent(host, DeviceHandleType::file);
  settle();
  EXPECT_TRUE(open->opened.isEmpty()) << "the single-point check did not pass";
}

TEST_F(DeviceWidgetOpenTest, AnUngrantedPhoneStopsAtTheGateEarlyForTheDesktopAndLateForFiles) {
  services->pushUp = false;
  auto host = phone();
  // The desktop flow asks for the grant first: one alert is raised and no step is recorded.
  awaitTask(dispatcher._handleControl(host));
  EXPECT_TRUE(open->steps.isEmpty()) << "the desktop flow stops before the platform check";
  EXPECT_EQ(services->alerts.size(), 1);

  // The file flow runs its three checks first and only then meets the gate, so the steps are
  // filled and the alert count goes from 1 to 2.
  awaitTask(dispatcher._handleFile(host));
  EXPECT_EQ(open->steps, (QStringList{u"platform:android"_s, u"plugin:file"_s, u"singlePoint"_s}));
  EXPECT_EQ(services->alerts.size(), 2);
  EXPECT_TRUE(open->opened.isEmpty());

  open->steps.clear();
  // With the single-point check failing, the flow ends before the gate and the alert count stays
  // at 2.
  open->singlePoint = false;
  awaitTask(dispatcher._handleFile(host));
  EXPECT_EQ(services->alerts.size(), 2) << "no gate before the single-point check passed";
}

TEST_F(DeviceWidgetOpenTest, AGrantGivenFromAFileRequestOpensADesktopSession) {
  // The reply to the grant request has to be in place before the alert is confirmed, as confirming
  // is what leads to the request.
  answer(u"POST"_s, u"/remote-grant/grant"_s, 200, QJsonObject{}, 1);
  auto host = phone();
  awaitTask(dispatcher._handleFile(host));
  ASSERT_EQ(services->alerts.size(), 1);
  // Calling the callback stands for pressing the confirm button. The grant and the retry run on
  // after it returns, hence the wait for an opened session.
  services->alerts.first().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !open->opened.isEmpty(); }));
  // The request was for files, yet the session opened after the grant is a desktop one.
  EXPECT_EQ(open->opened, QStringList{u"77:desktop"_s});
  EXPECT_EQ(services->toasts, QStringList{u"Granted"_s});
}

TEST_F(DeviceWidgetOpenTest, TheDetailFlowSelectsOpensAndReloads) {
  auto host = put({u"77"_s, u"desk"_s});
  // Set beforehand so that the test can see the detail flow clear it; otherwise the null check
  // below would hold from the start.
  vm.setCurrentSecondTapHost(host);
  dispatcher._handleTapEvent(host, DeviceHandleType::detail);
  settle();
  EXPECT_EQ(vm.selectedHost(), host);
  EXPECT_EQ(vm.currentSecondTapHost(), nullptr);
  EXPECT_TRUE(vm.showHostDetailPopup());
  // One entry means one call to the page: the drawer was already hostDetail when the call came,
  // and the call left it at hostPlugs.
  EXPECT_EQ(page.drawers, QList<std::optional<DrawerNames>>{DrawerNames::hostDetail}) << "hostDetail, then hostPlugs";
  EXPECT_EQ(vm.drawerNames(), DrawerNames::hostPlugs);
  EXPECT_EQ(page.reloads.size(), 1);
  EXPECT_EQ(services->tracks, QStringList{u"导航_设备|设备列表_设备详情|"_s});

  dispatcher._handleTapEvent(host, DeviceHandleType::detail);
  settle();
  EXPECT_EQ(page.reloads.size(), 1) << "the selected host again changes nothing";
  EXPECT_EQ(services->tracks.size(), 1);

  // The third argument marks a tap on a search result, which reloads even though the host is
  // already selected, so the count goes from 1 to 2.
  dispatcher._handleTapEvent(host, DeviceHandleType::detail, true);
  settle();
  EXPECT_EQ(page.reloads.size(), 2) << "a search result reloads the panel";
  EXPECT_TRUE(log.contains(u"[device_widget] [_handleDetail] selectedHostName: desk, tap hostName: desk"_s));
}

}  // namespace

namespace {

// The dispatcher's own default asks the client's feature list, which offers the classic client
// for a feature this one lacks.
TEST(DeviceOpenServicesDefaultTest, AnUnsupportedFeatureIsRefusedWithTheSupportDialog) {
  QStringList titles;
  // The presenter holds a reference to the local title list, so it has to be taken out again
  // before the test returns.
  SysFutureSupport::setTipsPresenter(
      [&titles](const SysFutureSupport::TipsDialog& tips) { titles << tips.title; });
  // This is the base class itself and not the recorder, so the answers come from the real feature
  // list.
  DeviceOpenServices services;
  EXPECT_TRUE(services.checkPlugin(PluginType::desktop));
  EXPECT_TRUE(services.checkPlatforms(SystemType::linux));
  EXPECT_TRUE(titles.isEmpty());
  EXPECT_FALSE(services.checkPlugin(PluginType::usbip));
  EXPECT_EQ(titles.size(), 1);
  SysFutureSupport::setTipsPresenter(nullptr);
}

}  // namespace
