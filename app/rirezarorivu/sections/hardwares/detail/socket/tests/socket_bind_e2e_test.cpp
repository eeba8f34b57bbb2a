// The socket page's bind entry on the real device operations against the device simulator of the
// stand-in back end, in the side panel: binding a host slides the bound-host page in with the
// guide first, completing the guide leaves both, and unbinding from the bound-host page.

#include <QtCore/QJsonArray>
#include <QtTest/QTest>

#include "chart_views_test_stub.h"
#include "bind_device_list_widget.h"
#include "button/list_item_button.h"
#include "checkbox/pexa_checkbox.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "host_standin_fixture.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "shutdown_guide_widget.h"
#include "socket_detail_widget.h"
#include "theme_utils.h"
#include "toast/base_toast.h"
#include "unbind_device_list_widget.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// Each test starts from one unbound single-outlet socket that the fixture registers with the back
// end, loads through the hardware manager and opens in a landscape detail page. The page, the view
// model and the manager work on the same device record, so a bind made in a sub-page shows up in
// detail->bindedHost() and in the stack page the bind entry picks. The tests drive the page's own
// entry points, then compare three things: the page's state, the calls the back end recorded and,
// after a bind, the record loaded afresh. The hosts are put straight into the host manager, while
// the device goes through the back end.
constexpr auto kBindSn = "H4B2A0009101";

// Builds one remote-host record in the shape _handleRemotes is given. The os string goes in twice,
// under info and under the state's osname platform, so both places agree on the system. The id and
// os are read as Latin-1 and the name as UTF-8, so only the name may hold other characters.
QCborMap hostJson(const char* id, const char* name, const char* os) {
  return QCborMap{{u"remote_id"_s, QString::fromLatin1(id)},
                  {u"info"_s, QCborMap{{u"name"_s, QString::fromUtf8(name)}, {u"os"_s, QString::fromLatin1(os)}}},
                  {u"state"_s, QCborMap{{u"state"_s, true}, {u"osname"_s, QCborMap{{u"platform"_s, QString::fromLatin1(os)}}}}}};
}

class SocketBindE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    // Has to come before the first request, which loadWakeupDevices sends further down.
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(296, 800);
    // The default services stay in use except for the two attach hooks, which do nothing here, so
    // the view model gets its data from the loads and calls the test makes.
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    // One Windows and one Mac host: the bind list has to drop the second, which is why the test
    // expects one shown host out of two.
    VNHostMgr::share()._handleRemotes(QCborMap{
        {u"remotes"_s, QCborArray{hostJson("100000018", "Study PC", "windows"), hostJson("100000030", "MacBook", "mac")}},
        {u"total"_s, 2}});
    // The device has one outlet, so index 0 is used throughout, and its record carries no shutdown
    // delay. The first bind therefore has to set one.
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 9101}, {u"sn"_s, QString::fromLatin1(kBindSn)},
                                                             {u"model"_s, u"H4-BLE-V2"_s}, {u"type"_s, 5},
                                                             {u"isenable"_s, true}, {u"outletcount"_s, 1},
                                                             {u"name"_s, u"Study socket"_s}}}}});
    // The load has to succeed before the next line, which dereferences the optional device list
    // and takes its first entry.
    ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
    device = VNHardwareMgr::share().wakeupDevices->first();
    detail->setSelectedHardware(device);
    SocketDetailWidget::Options options;
    options.device = device;
    options.detail = detail.get();
    options.onBack = [] {};
    options.onFirstLoad = [this] { ++firstLoads; };
    page = new SocketDetailWidget(options, &root);
    page->setGeometry(0, 0, 296, 800);
    root.show();
    // The test body starts after the page has reported its first load, so its taps don't race with
    // loading.
    ASSERT_TRUE(waitUntil([this] { return firstLoads == 1; }));
  }
  // The page goes before the view model it was given a pointer to. Left to the members'
  // destructors, the order would be the reverse: detail is declared after root, so it would be
  // destroyed while the page was still root's child. If SetUp stopped early, page is null and the
  // delete does nothing.
  void TearDown() override {
    delete page;
    detail.reset();
    BaseToast::dismiss();
    VNHostMgr::share().clearData();
    HostStandinTest::TearDown();
  }
  // Returns the first descendant of that type that is visible relative to the page, or null, so a
  // hidden instance isn't taken for the one on screen.
  template <typename T>
  T* shown() const {
    for (T* widget : page->findChildren<T*>()) {
      if (widget->isVisibleTo(page)) return widget;
    }
    return nullptr;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // No browser engine in this program: the chart pages get no web view.
  const ScopedChartViewsStub charts;
  // Declared before root because the theme under root gets a pointer to it; members are destroyed
  // in reverse order, so it outlives them.
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> device;
  QPointer<SocketDetailWidget> page;
  int firstLoads = 0;
};

TEST_F(SocketBindE2eTest, ABindSlidesTheBoundHostPageInWithTheGuideAndCompletingItLeavesBoth) {
  // With no bound host the entry leads to the bind page; with one it leads to the bound-host page,
  // as the next test shows.
  ASSERT_EQ(detail->bindedHost(), nullptr);
  page->_onTapBind();
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::bindDevice);
  BindDeviceListWidget* bind = nullptr;
  // The condition also assigns bind, and it waits for the list as well as the page because
  // shownHosts is read right after.
  ASSERT_TRUE(waitUntil([&] { return (bind = shown<BindDeviceListWidget>()) && bind->list(); }));
  ASSERT_EQ(bind->shownHosts().size(), 1) << "the Mac is not offered";
  awaitTask(bind->confirmBind(bind->shownHosts().first(), nullptr));
  EXPECT_EQ(callsTo(u"/smart-plug/bind"_s).size(), 1);
  ASSERT_EQ(callsTo(u"/smart-plug/set-delay"_s).size(), 1) << "the socket had no delay";
  // 300 seconds is the delay set for a socket without one; the rows below show the same value as
  // 5min.
  EXPECT_TRUE(callsTo(u"/smart-plug/set-delay"_s).first().value(u"body"_s).toString().contains(u"delay=300"_s));

  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::unbindDevice);
  EXPECT_TRUE(page->afterBind());
  UnBindDeviceListWidget* unbind = nullptr;
  // findChild is used instead of shown, so the page is found whether or not it counts as visible
  // while the guide opens.
  ASSERT_TRUE(waitUntil([&] { return (unbind = page->findChild<UnBindDeviceListWidget*>()) && unbind->guideShown(); }))
      << "the guide opens by itself";
  ASSERT_TRUE(unbind->host());
  EXPECT_EQ(unbind->host()->name(), u"Study PC"_s);
  EXPECT_EQ(unbind->timingOffRow()->value(), u"5min"_s);
  ShutdownGuideWidget* guide = unbind->guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->view()->steps().first()->titleText()->options().text,
            u"Connect the computer host power cable to the socket"_s);
  EXPECT_EQ(guide->timingOffRow()->value(), u"5min"_s);
  ASSERT_TRUE(detail->bindedHost());
  EXPECT_EQ(detail->bindedHost()->name(), u"Study PC"_s);

  // The checkbox comes first: the complete button is disabled until it is ticked.
  QTest::mouseClick(guide->checkbox(), Qt::LeftButton);
  QTest::mouseClick(guide->completeButton(), Qt::LeftButton);
  // The after-bind mark is cleared within the click, whereas the pages take a while to leave and
  // have to be waited for.
  EXPECT_FALSE(page->afterBind());
  ASSERT_TRUE(waitUntil([&] { return !page->shownStackPage().has_value(); })) << "both pages leave";

  // Loading again reads the binding and the delay from the back end, so the checks below don't
  // rest on what the page changed locally.
  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  const auto reloaded = VNHardwareMgr::share().wakeupDevices->first();
  EXPECT_TRUE(reloaded->remotes.contains(WakeupDeviceItemRemote{0, u"100000018"_s}));
  EXPECT_EQ(HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*reloaded, 0), 300);
}

TEST_F(SocketBindE2eTest, TheBoundEntryOpensTheBoundHostPageAndUnbindingClosesIt) {
  // The bind is made with the device operation, not through the page, and the view model is then
  // told of it. That gives a bound host without the page's after-bind state, so no guide is
  // expected.
  awaitTask(ExtensionDetailBaseOnWakeupDeviceItem::bindDevice(device, 0, u"100000018"_s, device->sn));
  detail->onBindDeviceSucceeded(device, 0, u"100000018"_s);
  ASSERT_TRUE(detail->bindedHost());
  page->_onTapBind();
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::unbindDevice);
  EXPECT_FALSE(page->afterBind());
  UnBindDeviceListWidget* unbind = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (unbind = shown<UnBindDeviceListWidget>()) != nullptr; }));
  EXPECT_FALSE(unbind->guideShown()) << "no guide unless just bound";
  awaitTask(unbind->confirmUnbind(nullptr));
  EXPECT_EQ(callsTo(u"/smart-plug/unbind"_s).size(), 1);
  // The view model has dropped the host by the time the unbind task ends; the sub-page's leaving
  // is waited for separately.
  EXPECT_EQ(detail->bindedHost(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return !page->shownStackPage().has_value(); }));
}

}  // namespace
