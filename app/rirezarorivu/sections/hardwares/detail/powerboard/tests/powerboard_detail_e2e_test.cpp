// The power-strip page on the real device operations against the device simulator of the
// stand-in back end: the entry reads (status, then one countdown read per outlet), the reads
// after a switch in their order, and the switch of every outlet of a PDU.

#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <algorithm>

#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "powerboard_detail_widget.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "plug_cnt_down_ops_mixin.h"
#include "powerboard_outlet_card.h"
#include "temperature_humidity_entry_widget.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class PowerboardDetailE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(296, 800);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  void TearDown() override {
    delete page;
    detail.reset();
    HostStandinTest::TearDown();
  }
  void seed() {
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7102}, {u"sn"_s, u"J5PA00007102"_s},
                                                             {u"model"_s, u"J5Pro"_s}, {u"type"_s, 5},
                                                             {u"ispowerboard"_s, true}, {u"outletcount"_s, 4},
                                                             {u"isenable"_s, true},
                                                             {u"name"_s, u"Office power strip"_s}}}}});
    device = std::make_shared<WakeupDeviceItem>();
    device->deviceId = 7102;
    device->sn = u"J5PA00007102"_s;
    device->model = u"J5Pro"_s;
    device->type = 5;
    device->powerboardFlag = true;
    device->outletCount = 4;
    device->name = u"Office power strip"_s;
    device->isEnable = true;
  }
  QStringList plugCalls(const QString& api) const { return calls().filter(api); }
  // The outlet calls made since call `from` (the entry's readings and firmware check left out).
  QStringList outletCallsSince(qsizetype from) const {
    QStringList made;
    for (const QString& call : calls().mid(from)) {
      if (call.contains(u"all-switch"_s) || call.contains(u"get_plug_status"_s) || call.contains(u"plug_cntdown"_s)) {
        made << call;
      }
    }
    return made;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> device;
  QPointer<PowerboardDetailWidget> page;
  int firstLoads = 0;
};

TEST_F(PowerboardDetailE2eTest, TheEntryReadsTheStatusThenEveryOutletsCountdown) {
  seed();
  detail->setSelectedHardware(device);
  PowerboardDetailWidget::Options options;
  options.device = device;
  options.detail = detail.get();
  options.onBack = [] {};
  options.onFirstLoad = [this] { ++firstLoads; };
  page = new PowerboardDetailWidget(options, &root);
  page->setGeometry(0, 0, 296, 800);
  root.show();
  ASSERT_TRUE(waitUntil([this] { return firstLoads == 1; })) << calls().join(u'\n').toStdString();
  EXPECT_TRUE(HardwareRuntimeCache::of(device)->online.value_or(false));
  ASSERT_TRUE(waitUntil([this] { return plugCalls(u"plug_cntdown_get"_s).size() == 4; }))
      << calls().join(u'\n').toStdString();
  EXPECT_EQ(page->cards().size(), 4);
  EXPECT_TRUE(page->cards()[0]->switchWidget()->options().enabled);

  const qsizetype before = calls().size();
  QCoro::Task<> after = page->_onOutletSwitchFinished(2);
  awaitTask(std::move(after));
  // The entry's readings and firmware check may still answer: only the outlet calls count here.
  QStringList made;
  for (const QString& call : calls().mid(before)) {
    if (call.contains(u"get_plug_status"_s) || call.contains(u"plug_cntdown"_s)) made << call;
  }
  ASSERT_FALSE(made.isEmpty());
  EXPECT_TRUE(made.first().contains(u"get_plug_status"_s)) << made.join(u'\n').toStdString();
  EXPECT_EQ(made.filter(u"plug_cntdown_get"_s).size(), 4);
  EXPECT_TRUE(made.filter(u"plug_cntdown_del"_s).isEmpty()) << "no countdown ran";
}

TEST_F(PowerboardDetailE2eTest, APduSwitchesEveryOutletOffEndsItsCountdownAndReadsAgain) {
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7003}, {u"sn"_s, u"J9PR00007003"_s},
                                                           {u"model"_s, u"J9Pro"_s}, {u"type"_s, 5},
                                                           {u"ispowerboard"_s, true}, {u"outletcount"_s, 8},
                                                           {u"isenable"_s, true}, {u"name"_s, u"Rack PDU"_s}}}}});
  device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 7003;
  device->sn = u"J9PR00007003"_s;
  device->model = u"J9Pro"_s;
  device->type = 5;
  device->powerboardFlag = true;
  device->outletCount = 8;
  device->name = u"Rack PDU"_s;
  device->isEnable = true;
  // Outlet 5 on, with a countdown to switch it off.
  awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugStatus(device->sn, 5, 1));
  awaitTask(PlugCntDownOpsMixin::defaultOps().add(0, 600, 5, device->sn));
  detail->setSelectedHardware(device);
  PowerboardDetailWidget::Options options;
  options.device = device;
  options.detail = detail.get();
  options.onBack = [] {};
  options.onFirstLoad = [this] { ++firstLoads; };
  options.switchAllLimitMs = 1500;
  page = new PowerboardDetailWidget(options, &root);
  page->setGeometry(0, 0, 296, 800);
  root.show();
  ASSERT_TRUE(waitUntil([this] { return page->outletCntDowns().contains(5); })) << calls().join(u'\n').toStdString();
  ASSERT_TRUE(waitUntil([this] { return page->cards().size() == 8 && page->cards()[5]->isOn(); }));

  qsizetype before = calls().size();
  QCoro::Task<> closing = page->_operateAllPlug(false);
  awaitTask(std::move(closing));
  QStringList made = outletCallsSince(before);
  ASSERT_GE(made.size(), 3) << made.join(u'\n').toStdString();
  EXPECT_EQ(made[0], u"POST /smartplug/all-switch/J9PR00007003/close"_s);
  EXPECT_TRUE(made[1].contains(u"plug_cntdown_del"_s) && made[1].contains(u"index=5"_s)) << made[1].toStdString();
  EXPECT_TRUE(made[2].contains(u"get_plug_status"_s)) << made[2].toStdString();
  EXPECT_EQ(made.filter(u"plug_cntdown_get"_s).size(), 8);
  EXPECT_TRUE(page->outletCntDowns().isEmpty());
  ASSERT_TRUE(waitUntil([this] { return page->cards().size() == 8 && !page->cards()[5]->isOn(); }));

  // Held past the limit: nothing is deleted or read after it.
  standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, device->sn}, {u"delayMs"_s, 3000}});
  before = calls().size();
  QCoro::Task<> held = page->_operateAllPlug(true);
  awaitTask(std::move(held));
  made = outletCallsSince(before);
  EXPECT_EQ(made, QStringList{u"POST /smartplug/all-switch/J9PR00007003/open"_s});
  EXPECT_FALSE(page->allOperating());

  // Unreachable: "smartplug/not_online" turns the record off.
  standin().command({{u"cmd"_s, u"hardware.offline"_s}, {u"sn"_s, device->sn}, {u"offline"_s, true}});
  HardwareRuntimeCache::of(device)->online.reset();
  QCoro::Task<> offline = page->_operateAllPlug(false);
  awaitTask(std::move(offline));
  EXPECT_FALSE(device->isEnable);
  EXPECT_FALSE(page->isOnline());
}

// The PDU given 24, 64 and 100 outlets at the simulator: the record the list load brings says so,
// and the page shows and reads at most 64 of them.
TEST_F(PowerboardDetailE2eTest, ARecordClaimingAHundredOutletsShowsAndReadsSixtyFour) {
  const QString sn = u"J9PR00007004"_s;
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7004}, {u"sn"_s, sn},
                                                           {u"model"_s, u"J9Pro"_s}, {u"type"_s, 5},
                                                           {u"ispowerboard"_s, true}, {u"outletcount"_s, 8},
                                                           {u"isenable"_s, true}, {u"name"_s, u"Wide PDU"_s}}}}});
  for (const auto& [count, shown] : {std::pair{24, 24}, std::pair{64, 64}, std::pair{100, 64}}) {
    SCOPED_TRACE(count);
    delete page;
    standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, sn}, {u"userid"_s, host_test::kUserId},
                       {u"outletcount"_s, count}});
    ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
    std::shared_ptr<WakeupDeviceItem> record;
    for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>{})) {
      if (item->sn == sn) record = item;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->outletCount, count) << "the record of the list load";
    const qsizetype before = plugCalls(u"plug_cntdown_get"_s).size();
    detail->setSelectedHardware(record);
    PowerboardDetailWidget::Options options;
    options.device = record;
    options.detail = detail.get();
    options.onBack = [] {};
    page = new PowerboardDetailWidget(options, &root);
    page->setGeometry(0, 0, 296, 800);
    root.show();
    const auto reads = [&] { return plugCalls(u"plug_cntdown_get"_s).mid(before); };
    ASSERT_TRUE(waitUntil([&] { return reads().size() >= shown; }, 15000)) << reads().size();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(reads().size(), shown);
    QSet<int> indexes;
    for (const QString& call : reads()) {
      indexes.insert(QUrlQuery(QUrl(call.section(u' ', 1)).query()).queryItemValue(u"index"_s).toInt());
    }
    EXPECT_EQ(indexes.size(), shown);
    EXPECT_EQ(*std::max_element(indexes.cbegin(), indexes.cend()), shown - 1) << "no read past the shown outlets";
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == shown; }));
  }
}

}  // namespace

namespace {

// The sensor entry on the real firmware and configuration reads: the simulator's function flags
// decide between "Version too low" and the page, and a configured model opens the settings page.
TEST_F(PowerboardDetailE2eTest, TheSensorEntryFollowsTheFirmwareFlagsAndTheConfiguredModel) {
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7003}, {u"sn"_s, u"J9PR00007003"_s},
                                                           {u"model"_s, u"J9Pro"_s}, {u"type"_s, 5},
                                                           {u"ispowerboard"_s, true}, {u"outletcount"_s, 8},
                                                           {u"version"_s, u"3.0.2"_s}, {u"isenable"_s, true},
                                                           {u"name"_s, u"Rack PDU"_s}}}}});
  auto pdu = std::make_shared<WakeupDeviceItem>();
  pdu->deviceId = 7003;
  pdu->sn = u"J9PR00007003"_s;
  pdu->model = u"J9Pro"_s;
  pdu->type = 5;
  pdu->powerboardFlag = true;
  pdu->outletCount = 8;
  pdu->isEnable = true;
  TemperatureHumidityServices::instance().createWebView = [](std::shared_ptr<WebViewOption> option, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setProperty("address", option->base.url);
    return view;
  };
  // The simulator takes commands for a device once it was asked about.
  QCoro::Task<PlugStatus> reading = ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugStatus(pdu, pdu->sn);
  awaitTask(std::move(reading));
  standin().command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, u"J9PR00007003"_s},
                     {u"cur_ver_temperature_humidity_func"_s, false},
                     {u"next_ver_temperature_humidity_func"_s, true}});
  auto* entry = new TemperatureHumidityEntryWidget(
      {.device = pdu, .sensorConnected = false, .onClose = {}, .withNavigationBar = true}, &root);
  using State = TemperatureHumidityEntryWidget::BodyState;
  ASSERT_TRUE(waitUntil([&] { return entry->bodyState() != State::loading; })) << calls().join(u'\n').toStdString();
  EXPECT_EQ(entry->bodyState(), State::upgradeNeeded);
  EXPECT_TRUE(calls().filter(u"temperature-humidity/config"_s).isEmpty());
  delete entry;

  standin().command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, u"J9PR00007003"_s},
                     {u"cur_ver_temperature_humidity_func"_s, true}});
  standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"J9PR00007003"_s}, {u"sensorModel"_s, u"TH01"_s}});
  entry = new TemperatureHumidityEntryWidget(
      {.device = pdu, .sensorConnected = false, .onClose = {}, .withNavigationBar = false}, &root);
  ASSERT_TRUE(waitUntil([&] { return entry->bodyState() == State::page; })) << calls().join(u'\n').toStdString();
  EXPECT_EQ(entry->title(), u"Temp/Humidity sensor settings"_s);
  const QString address = entry->webView()->property("address").toString();
  EXPECT_TRUE(address.contains(u"/subs/vncc-mobile-web/temperature-humidity.html#/setting?"_s)) << address.toStdString();
  EXPECT_TRUE(address.contains(u"sn=J9PR00007003"_s)) << address.toStdString();
  EXPECT_FALSE(calls().filter(u"temperature-humidity/config"_s).isEmpty());
  delete entry;
  TemperatureHumidityServices::reset();
}

// The page's remark save on the real operation: an answer "<code>7</code>" is worded "Save failed"
// and keeps the record; a saved text goes out as outlet 2's memo and the list load shows it.
TEST_F(PowerboardDetailE2eTest, ARemarkSaveOnTheBackEndIsWordedWhenRefusedAndShownOnceSaved) {
  seed();
  answer(u"POST"_s, u"/smart-plug/set-socket-memo"_s, 200, u"<xml><code>7</code></xml>"_s, 1);
  EXPECT_EQ(awaitTask(HardwareRecordUpdates::updatePowerboardOutletRemark(device, 2, u"Plotter"_s)), u"Save failed"_s);
  EXPECT_FALSE(device->memos && device->memos->contains(2)) << "a refused remark is not kept";
  EXPECT_FALSE(awaitTask(HardwareRecordUpdates::updatePowerboardOutletRemark(device, 2, u" Plotter "_s)));
  const QList<QJsonObject> saves = callsTo(u"/smart-plug/set-socket-memo"_s);
  ASSERT_EQ(saves.size(), 2);
  EXPECT_TRUE(saves.last().value(u"body"_s).toString().contains(u"Plotter"_s)) << saves.last().value(u"body"_s).toString().toStdString();
  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  std::shared_ptr<WakeupDeviceItem> listed;
  for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>{})) {
    if (item->sn == device->sn) listed = item;
  }
  ASSERT_NE(listed, nullptr);
  ASSERT_TRUE(listed->memos.has_value());
  EXPECT_EQ(listed->memos->value(2), u"Plotter"_s);
}

}  // namespace
