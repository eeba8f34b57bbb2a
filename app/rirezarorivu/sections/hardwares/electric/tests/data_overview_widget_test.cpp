// The electricity overview: the values its rows show from a reading, and the fetches behind them.

#include <QtCore/QDate>
#include <QtTest/QTest>

#include <stdexcept>

#include "app_localizations.h"
#include "data_overview_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "localization_scope.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<WakeupDeviceItem> device(qint64 id, const QString& sn, const QString& model, bool powerboard = false) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->deviceId = id;
  item->sn = sn;
  item->model = model;
  item->type = 5;
  item->powerboardFlag = powerboard;
  return item;
}

PlugElectricInfo reading(std::optional<qint64> curr, std::optional<qint64> power, std::optional<qint64> vol) {
  PlugElectricInfo info;
  info.curr = curr;
  info.power = power;
  info.vol = vol;
  return info;
}

SmartPlugElectricInfo today(std::optional<double> consume, qint64 on = 0, qint64 off = 0, qint64 alarms = 0) {
  SmartPlugElectricInfo info;
  info.powerconsume = consume;
  info.powerontimes = on;
  info.powerofftimes = off;
  info.alarmTotal = alarms;
  return info;
}

QStringList valuesOf(const QList<DataOverviewWidget::Row>& rows) {
  QStringList values;
  for (const auto& row : rows) values << row.label + u"="_s + row.value;
  return values;
}

TEST(DataOverviewValuesTest, TodaysConsumptionAlwaysShowsADecimalPoint) {
  struct Case {
    std::optional<double> wattHours;  // none: no statistics at all
    const char* shown;
  };
  const Case cases[] = {{std::nullopt, "0.0"}, {1234, "1.23"}, {1500, "1.5"},  {12340, "12.34"},
                        {100000, "100.0"},     {0, "0.0"},     {4, "0.0"},     {6, "0.01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::optional<SmartPlugElectricInfo> info =
        c.wattHours ? std::optional(today(*c.wattHours)) : std::optional<SmartPlugElectricInfo>();
    EXPECT_EQ(DataOverviewWidget::consumptionText(info), QString::fromUtf8(c.shown));
  }
}

TEST(DataOverviewValuesTest, RowsByDeviceKindAndReading) {
  const LocalizationScope english(vn::l10n::Locale(u"en"));
  const AppLocalizations& texts = l10n();
  struct Case {
    const char* name;
    std::shared_ptr<WakeupDeviceItem> device;
    std::optional<PlugElectricInfo> electric;
    std::optional<SmartPlugElectricInfo> statistics;
    QStringList rows;
  };
  const Case cases[] = {
      {"socket with the voltage row",
       device(1, u"A"_s, u"H4"_s),
       reading(1234, 15499, 220500),
       today(1234, 3, 4),
       {u"Current Current (mA)=1234"_s, u"Current Power (W)=15"_s, u"Current Voltage (V)=221"_s,
        u"Today's Switch Count=7"_s}},
      {"socket without the voltage row",
       device(2, u"A"_s, u"H3"_s),
       reading(1234, 15499, 220500),
       std::nullopt,
       {u"Current Current (mA)=1234"_s, u"Current Power (W)=15"_s, u"Today's Switch Count=0"_s}},
      {"power strip rounds the current to amperes",
       device(3, u"A"_s, u"P1"_s, true),
       reading(1500, 499, std::nullopt),
       std::nullopt,
       {u"Current Current (mA)=2"_s, u"Current Power (W)=0"_s, u"Today's Switch Count=0"_s}},
      {"power strip just under the half",
       device(4, u"A"_s, u"P1"_s, true),
       reading(1499, 500, std::nullopt),
       std::nullopt,
       {u"Current Current (mA)=1"_s, u"Current Power (W)=1"_s, u"Today's Switch Count=0"_s}},
      {"no reading yet",
       device(5, u"A"_s, u"H4"_s),
       std::nullopt,
       std::nullopt,
       {u"Current Current (mA)=0"_s, u"Current Power (W)=0"_s, u"Current Voltage (V)=0"_s,
        u"Today's Switch Count=0"_s}},
      {"a reading without values",
       device(6, u"A"_s, u"H4"_s),
       reading(std::nullopt, std::nullopt, std::nullopt),
       today(std::nullopt),
       {u"Current Current (mA)=0"_s, u"Current Power (W)=0"_s, u"Current Voltage (V)=0"_s,
        u"Today's Switch Count=0"_s}},
      {"PDU shows today's alarms",
       device(7, u"A"_s, u"J9"_s),
       reading(800, 2000, 230000),
       today(10, 1, 1, 5),
       {u"Current Current (mA)=800"_s, u"Current Power (W)=2"_s, u"Current Voltage (V)=230"_s,
        u"Today's Alarm Count=5"_s, u"Today's Switch Count=2"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(valuesOf(DataOverviewWidget::rowsFor(*c.device, c.electric, c.statistics, texts)), c.rows);
  }
}

class DataOverviewWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    HardwareDetailViewModel::Services services;
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    root()->resize(360, 600);
    showRoot();
  }
  void TearDown() override {
    delete overview;
    detail.reset();
    KitTest::TearDown();
  }
  DataOverviewWidget::Services services() {
    return {[this](QString sn) -> QCoro::Task<PlugElectricInfo> {
              calls << u"get_plug_electric "_s + sn;
              if (failReadings) throw std::runtime_error("offline");
              co_return reading(curr, 15499, 220500);
            },
            [this](QString date, QString sn) -> QCoro::Task<SmartPlugElectricInfo> {
              calls << u"get_smart_plug_electric %1 %2"_s.arg(date, sn);
              if (failStatistics) throw std::runtime_error("offline");
              co_return today(1234, 2, 3);
            }};
  }
  QStringList shownValues() const {
    QStringList values;
    for (const auto& row : overview->rowsShown()) values << row.value;
    return values;
  }

  std::unique_ptr<HardwareDetailViewModel> detail;
  DataOverviewWidget* overview = nullptr;
  QStringList calls;
  qint64 curr = 1234;
  bool failReadings = false;
  bool failStatistics = false;
};

TEST_F(DataOverviewWidgetTest, FetchesBothAtOnceStoresThemOnTheViewModelAndReadsAgainEveryTenSeconds) {
  overview = new DataOverviewWidget(device(1, u"H4B2A0007001"_s, u"H4"_s), detail.get(), services(), root());
  overview->show();
  const QString date = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
  EXPECT_EQ(calls, QStringList({u"get_smart_plug_electric "_s + date + u" H4B2A0007001"_s,
                                u"get_plug_electric H4B2A0007001"_s}));
  EXPECT_EQ(overview->consumptionShown(), u"1.23"_s);
  EXPECT_EQ(shownValues(), QStringList({u"1234"_s, u"15"_s, u"221"_s, u"5"_s}));
  ASSERT_TRUE(detail->selectedHardwareElectricInfo());
  EXPECT_EQ(detail->selectedHardwareElectricInfo()->curr, 1234);
  ASSERT_TRUE(detail->selectedHardwareSmartElectricInfo());

  calls.clear();
  curr = 2000;
  advance(9999);
  EXPECT_TRUE(calls.isEmpty());
  advance(1);
  // Only the live reading is read again; today's statistics were read once.
  EXPECT_EQ(calls, QStringList({u"get_plug_electric H4B2A0007001"_s}));
  EXPECT_EQ(shownValues().value(0), u"2000"_s);
}

TEST_F(DataOverviewWidgetTest, FailedFetchesKeepTheLastValuesAndAnotherDeviceFetchesAgain) {
  failStatistics = true;
  overview = new DataOverviewWidget(device(1, u"SN1"_s, u"H4"_s), detail.get(), services(), root());
  EXPECT_EQ(overview->consumptionShown(), u"0.0"_s);
  EXPECT_EQ(shownValues(), QStringList({u"1234"_s, u"15"_s, u"221"_s, u"0"_s}));

  failReadings = true;
  curr = 99;
  advance(10000);
  EXPECT_EQ(shownValues().value(0), u"1234"_s);

  // The same device again (a record refreshed): nothing is fetched anew.
  calls.clear();
  overview->setHardware(device(1, u"SN1"_s, u"H4"_s));
  EXPECT_TRUE(calls.isEmpty());
  failReadings = false;
  failStatistics = false;
  overview->setHardware(device(2, u"SN2"_s, u"H3"_s));
  EXPECT_EQ(calls.size(), 2);
  EXPECT_TRUE(calls.contains(u"get_plug_electric SN2"_s));
  EXPECT_EQ(overview->consumptionShown(), u"1.23"_s);
  EXPECT_EQ(shownValues(), QStringList({u"99"_s, u"15"_s, u"5"_s}));
  EXPECT_TRUE(overview->refreshing());
  delete overview;
  overview = nullptr;
  calls.clear();
  advance(20000);
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DataOverviewWidgetTest, WithoutASerialNumberNothingIsAskedAndAnAnswerAfterTheEndIsDropped) {
  overview = new DataOverviewWidget(device(1, QString(), u"H4"_s), detail.get(), services(), root());
  advance(10000);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(shownValues(), QStringList({u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
  delete overview;
  overview = nullptr;

  // A slow answer arriving after the overview is gone changes nothing and does not crash.
  DataOverviewWidget::Services slow;
  slow.getPlugElectric = [](QString) -> QCoro::Task<PlugElectricInfo> {
    co_await vn::toolkit::sleepFor(50);
    co_return reading(7, 7, 7);
  };
  overview = new DataOverviewWidget(device(3, u"SN3"_s, u"H4"_s), detail.get(), slow, root());
  delete overview;
  overview = nullptr;
  advance(60);
  EXPECT_FALSE(detail->selectedHardwareElectricInfo());
}

}  // namespace
