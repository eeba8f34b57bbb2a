// The socket page on the real device operations against the device simulator of the stand-in
// back end: the entry read online and offline, a countdown started and cancelled from the page,
// and answers of the wrong shape.

#include <QtWidgets/QStackedWidget>

#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "socket_detail_base_info_widget.h"
#include "socket_detail_widget.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// The simulator and a local item describe the same socket: seed() writes both, open() builds the
// page on the local item and waits for its first load, and the tests then compare the logged
// requests with the widgets. A test that wants a different first answer registers it between
// seed() and open(), because opening the page already sends the status read.
class SocketDetailE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(296, 800);
    // The default services stay in place, so reads, switches and countdowns go out as real
    // requests. Just the two attach hooks are replaced by empty ones.
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  void TearDown() override {
    // The page goes first because its options hold the raw pointer from detail.get(). Deleting it
    // also takes it out of root's children, so root does not delete it again, and a test that
    // never opened a page deletes null, which does nothing.
    delete page;
    detail.reset();
    HostStandinTest::TearDown();
  }
  // The id, serial number, model and type must agree on both sides, otherwise the page would ask
  // the simulator about a device it does not hold.
  void seed(bool enabled) {
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7101}, {u"sn"_s, u"H3PRO0007101"_s},
                                                             {u"model"_s, u"H3Pro"_s}, {u"type"_s, 5},
                                                             {u"isenable"_s, enabled},
                                                             {u"name"_s, u"书房插座 Study socket"_s}}}}});
    device = std::make_shared<WakeupDeviceItem>();
    device->deviceId = 7101;
    device->sn = u"H3PRO0007101"_s;
    device->model = u"H3Pro"_s;
    device->type = 5;
    device->outletCount = 1;
    device->name = u"书房插座 Study socket"_s;
    device->isEnable = enabled;
  }
  // Returns void because ASSERT_TRUE leaves its function with a plain return. If the first load
  // does not come, the failure prints the requests logged so far.
  void open() {
    detail->setSelectedHardware(device);
    SocketDetailWidget::Options options;
    options.device = device;
    options.detail = detail.get();
    options.onBack = [] {};
    options.onFirstLoad = [this] { ++firstLoads; };
    page = new SocketDetailWidget(options, &root);
    page->setGeometry(0, 0, 296, 800);
    root.show();
    ASSERT_TRUE(waitUntil([this] { return firstLoads == 1; })) << calls().join(u'\n').toStdString();
  }
  // Keeps the log entries that contain the given text, in their order. An empty result is normal,
  // and reading it with value(0) gives an empty string instead of going out of range.
  QStringList plugCalls(const QString& api) const { return calls().filter(api); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // The theme receives a pointer to this object. Members are destroyed in reverse order, so
  // standing ahead of root it outlives root.
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> device;
  QPointer<SocketDetailWidget> page;
  int firstLoads = 0;
};

TEST_F(SocketDetailE2eTest, AnOnlineSocketReadsItsStatusAndShowsItsTabs) {
  seed(true);
  open();
  EXPECT_FALSE(plugCalls(u"get_plug_status"_s).isEmpty());
  // An unset state counts as offline here and as online in the disabled socket's test, so in both
  // a status that was never stored fails the check.
  EXPECT_TRUE(HardwareRuntimeCache::of(device)->online.value_or(false));
  EXPECT_TRUE(detail->selectedHardwareOutletStatus().has_value());
  ASSERT_NE(page->tabBar(), nullptr);
  EXPECT_EQ(page->tabBar()->tabs().size(), 4);
  EXPECT_FALSE(page->loadingOverlay()->isVisible());
  // Polled separately, since the first load callback counted in open() says nothing about the
  // countdown request.
  ASSERT_TRUE(waitUntil([this] { return !plugCalls(u"plug_cntdown_get"_s).isEmpty(); })) << "the countdown read";

  // A countdown started from the page reaches the device and shows; the cancel deletes it.
  awaitTask(page->addCntDownOptimistic(0, 3900, u"Failed"_s));
  EXPECT_TRUE(plugCalls(u"plug_cntdown_add"_s).value(0).contains(u"count=3900"_s));
  // The pointer is tested before its count is read, as there may be no countdown yet while
  // polling.
  ASSERT_TRUE(waitUntil([this] { return detail->cntDown && detail->cntDown->count == 3900; }));
  ASSERT_NE(page->baseInfo()->countdownTip(), nullptr);
  EXPECT_TRUE(page->baseInfo()->countdownTip()->isVisible());
  awaitTask(page->cancelCntDownOptimistic(u"Failed"_s));
  EXPECT_EQ(plugCalls(u"plug_cntdown_del"_s).size(), 1);
  // Cancelling is expected to hide the tip and not to remove it, as the widget is used here
  // without a null check.
  EXPECT_FALSE(page->baseInfo()->countdownTip()->isVisible());
}

TEST_F(SocketDetailE2eTest, ADisabledSocketStaysOfflineWithTheRefreshTip) {
  seed(false);
  device->isEnable = true;  // the list still says enabled: the status read decides
  open();
  EXPECT_FALSE(HardwareRuntimeCache::of(device)->online.value_or(true));
  EXPECT_EQ(page->tabBar(), nullptr) << "no tabs";
  ASSERT_NE(page->baseInfo(), nullptr);
  EXPECT_EQ(page->baseInfo()->powerSwitch(), nullptr);
  ASSERT_NE(page->baseInfo()->offlineTip(), nullptr);
  EXPECT_NE(page->baseInfo()->offlineTip()->refreshButton(), nullptr);
  EXPECT_NE(page->findChild<HardwareOfflineNoticeWidget*>(), nullptr);
}

TEST_F(SocketDetailE2eTest, AnswersOfTheWrongShapeCrashNothing) {
  seed(true);
  // A status without "response": online, and outlet 0 shows off.
  answer(u"GET"_s, u"/plug"_s, 200, QJsonObject{{u"result"_s, 0}}, 1);
  // The canned answer has to be registered by now, because open() triggers the status read that
  // takes it.
  open();
  ASSERT_NE(page->baseInfo(), nullptr);
  WakeupSwitchWidget* power = page->baseInfo()->powerSwitch();
  ASSERT_NE(power, nullptr) << "online";
  EXPECT_FALSE(power->options().isOn);
  EXPECT_FALSE(SocketDetailBaseInfoWidget::isSocketOn(detail.get()));

  // A countdown whose count is not a number shows no countdown.
  PlugCntDown odd = PlugCntDown::fromJson(QCborMap{{u"count"_s, u"x"_s}});
  detail->setSelectedHardwareCntDown(odd);
  // No tip and a hidden tip are both accepted.
  EXPECT_FALSE(page->baseInfo()->countdownTip() && page->baseInfo()->countdownTip()->isVisible());
  // With no countdown the second entry keeps its plain label. value(1) gives a default item if the
  // list is shorter, and the comparison then fails without a crash.
  EXPECT_EQ(page->operateItems().value(1).label, u"Countdown"_s);
}

TEST_F(SocketDetailE2eTest, AStatusAnswerThatIsNotAnObjectShowsTheSocketOfflineWithTheRefresh) {
  seed(true);
  // Valid JSON, but a bare string where an object is expected. It serves one request, so the
  // refresh further down reaches the simulator, which was seeded as enabled.
  answer(u"GET"_s, u"/plug"_s, 200, QJsonValue(u"<html>gateway</html>"_s), 1);
  open();
  ASSERT_NE(page->baseInfo(), nullptr);
  EXPECT_EQ(page->baseInfo()->powerSwitch(), nullptr);
  ASSERT_NE(page->baseInfo()->offlineTip(), nullptr);
  EXPECT_NE(page->baseInfo()->offlineTip()->refreshButton(), nullptr);
  // The refresh reads again, now with the device's real answer.
  QCoro::Task<> refreshing = page->_refreshDetailWithEntryLoading();
  // A QCoro task starts running when it is called and can be moved but not copied, so it is handed
  // over here to be waited for.
  awaitTask(std::move(refreshing));
  EXPECT_NE(page->baseInfo()->powerSwitch(), nullptr) << "online after the refresh";
  EXPECT_FALSE(page->loadingOverlay()->isVisible());
}

}  // namespace
