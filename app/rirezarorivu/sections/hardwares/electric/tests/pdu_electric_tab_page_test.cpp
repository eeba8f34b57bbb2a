// A PDU's electricity page: nine tabs for eight outlets, and each tab's overview of today's
// figures and the live values.

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "chart_views_test_stub.h"
#include "electric_cards.h"
#include "electric_statistics_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "pdu_electric_tab_page.h"
#include "pdu_landscape_segmented_tab_bar.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the PDU page: an eight-outlet device with a serial number, a detail view model
// without real services, and options whose callbacks record what the page asks for and opens. A
// test sets flags, device fields and live figures first, then calls build().
class PduElectricTabPageTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    HardwareDetailViewModel::Services services;
    // These do nothing, so live figures reach the view model only when a test sets them itself.
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    services.fetchHardwareLogs = [](QString, qint64) -> QCoro::Task<HardwareLogsPageResult> { co_return {}; };
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    pdu = std::make_shared<WakeupDeviceItem>();
    pdu->deviceId = 3;
    pdu->sn = u"J9PR00007003"_s;
    pdu->model = u"J9Pro"_s;
    pdu->type = 5;
    pdu->powerboardFlag = true;
    pdu->outletCount = 8;
    detail->setSelectedHardware(pdu);
    root()->resize(420, 800);
    showRoot();
  }
  void TearDown() override {
    // The page goes before the view model because its options hold a raw pointer to it. Deleting
    // null is fine when a test never built one.
    delete page;
    detail.reset();
    KitTest::TearDown();
  }
  ElectricStatisticsWidget::Options options() {
    ElectricStatisticsWidget::Options o;
    o.hardware = pdu;
    o.showHeader = false;
    o.detail = detail.get();
    o.loadFuncList = [](QString) -> QCoro::Task<std::optional<FuncListInfo>> { co_return std::nullopt; };
    // Records the request before it may fail, so a test can tell a load that threw from one that
    // was never made.
    o.loadPduTodayAll = [this](QString date, QString sn) -> QCoro::Task<SmartPlugElectricInfo> {
      asked << date + u" "_s + sn;
      if (failing) throw std::runtime_error("offline");
      SmartPlugElectricInfo all;
      all.powerconsume = 1234;
      all.powerontimes = 3;
      all.powerofftimes = 4;
      all.alarmTotal = 2;
      // Outlet 3 is the only one with a record of its own; the remaining outlets test what a
      // missing record shows.
      SmartPlugElectricInfo third;
      third.index = 3;
      third.powerconsume = 1500;
      third.powerontimes = 1;
      all.sub = QList<SmartPlugElectricInfo>{third};
      co_return all;
    };
    o.onOpenFullscreenOnParent = [this](ElectricStatisticsSubPage kind, std::optional<qint64> outlet) {
      opened << std::make_pair(kind, outlet);
    };
    return o;
  }
  // The page is a child of root() and is laid out at its full size; the event loop then runs once
  // so that queued work is done before a test looks at it.
  void build() {
    page = new ElectricStatisticsWidget(options(), root());
    page->setGeometry(root()->rect());
    page->show();
    QCoreApplication::processEvents();
  }
  // Finds a row by its shown label. A missing label gives "(none)", so a failed check tells an
  // absent row from one that shows 0.
  static QString row(PduElectricTabPage* tab, const QString& label) {
    for (const auto& [name, value] : tab->overview()->rows()) {
      if (name == label) return value;
    }
    return u"(none)"_s;
  }

  // The tests compare English labels. As a member, this scope is set up before SetUp() and lasts
  // until after TearDown(), so it covers the whole life of the page.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  const ScopedChartViewsStub charts;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> pdu;
  ElectricStatisticsWidget* page = nullptr;
  QStringList asked;
  bool failing = false;
  QList<std::pair<ElectricStatisticsSubPage, std::optional<qint64>>> opened;
};

TEST_F(PduElectricTabPageTest, NineTabsWithTheDevicesAndEachOutletsFigures) {
  PlugElectricInfo live;
  live.power = 15499;
  live.curr = 1500;
  live.vol = 220500;
  detail->setSelectedHardwareElectricInfo(live);
  PlugStatus status;
  // Live outlets are numbered from 0 and given 40 W plus their index, so the outlet behind tab 3
  // has index 2 and reads 42.
  for (int i = 0; i < 8; ++i) {
    PlugSocketStatus outlet;
    outlet.index = i;
    outlet.status = 1;
    outlet.power = 40 + i;
    status.response << outlet;
  }
  detail->setSelectedHardwareOutletStatus(status);
  build();
  ASSERT_NE(page->pduTabs(), nullptr);
  EXPECT_EQ(page->pduTabs()->length(), 9);
  auto* bar = qobject_cast<PduLandscapeSegmentedTabBar*>(page->pduTabBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->tabs().first(), u"Total energy"_s);
  EXPECT_EQ(bar->tabs().last(), u"S8"_s);
  EXPECT_EQ(bar->tabRect(0).width(), 56);
  EXPECT_EQ(bar->tabRect(1).width(), 38);

  // Tab 0 is the whole device. Live figures come in thousandths and are rounded to whole units:
  // 15499 shows as 15, 1500 as 2 and 220500 as 221. The switch count adds ons and offs, 3 + 4 = 7.
  PduElectricTabPage* all = page->pduTab(0);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.first().endsWith(u" J9PR00007003"_s));
  EXPECT_EQ(all->overview()->consumption(), u"1.23"_s);
  EXPECT_EQ(row(all, u"Current Power (W)"_s), u"15"_s);
  EXPECT_EQ(row(all, u"Current Current (mA)"_s), u"2"_s);
  EXPECT_EQ(row(all, u"Current Voltage (V)"_s), u"221"_s);
  EXPECT_EQ(row(all, u"Today's Alarm Count"_s), u"2"_s);
  EXPECT_EQ(row(all, u"Today's Switch Count"_s), u"7"_s);
  ASSERT_NE(all->voltageLogCard(), nullptr) << "the whole device's tab has the voltage log";

  page->pduTabs()->setIndex(3);
  QCoreApplication::processEvents();
  PduElectricTabPage* third = page->pduTab(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->voltageLogCard(), nullptr);
  // Today's records count outlets from 1, unlike the live status: the record with index 3 belongs
  // to tab 3, and its 1500 shows as 1.5.
  EXPECT_EQ(third->overview()->consumption(), u"1.5"_s);
  EXPECT_EQ(row(third, u"Current Power (W)"_s), u"42"_s) << "outlet 3's own power";
  EXPECT_EQ(row(third, u"Current Current (mA)"_s), u"2"_s) << "the device's current";
  EXPECT_EQ(row(third, u"Today's Switch Count"_s), u"1"_s);

  // Outlet 5 is missing from today's records: zeros.
  page->pduTabs()->setIndex(5);
  QCoreApplication::processEvents();
  EXPECT_EQ(page->pduTab(5)->overview()->consumption(), u"0.0"_s);
  EXPECT_EQ(row(page->pduTab(5), u"Today's Alarm Count"_s), u"0"_s);

  // A live reading that changes shows at once; the headers open the detailed chart of the tab.
  live.curr = 1499;
  detail->setSelectedHardwareElectricInfo(live);
  // Checked without running the event loop, on a tab that is no longer the current one: 1499 now
  // rounds down to 1. The earlier tab pages must therefore stay alive after a switch.
  EXPECT_EQ(row(third, u"Current Current (mA)"_s), u"1"_s);
  click(third->detailCard()->findChild<ElectricDetailHeader*>());
  click(all->voltageLogCard()->findChild<ElectricDetailHeader*>());
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened.at(0), std::make_pair(ElectricStatisticsSubPage::electricDetail, std::optional<qint64>(3)));
  EXPECT_EQ(opened.at(1).first, ElectricStatisticsSubPage::pduVoltageLog);
}

// Covers a load that throws, then a device with neither serial number nor outlets; both must still
// give a usable page.
TEST_F(PduElectricTabPageTest, AFailedLoadAndNoSerialNumberLeaveZeros) {
  failing = true;
  build();
  EXPECT_EQ(page->pduTab(0)->overview()->consumption(), u"0.0"_s);
  EXPECT_EQ(row(page->pduTab(0), u"Current Power (W)"_s), u"0"_s);
  delete page;
  // Cleared so that TearDown() cannot delete the same page twice if build() stops early.
  page = nullptr;
  asked.clear();
  pdu->sn.clear();
  pdu->outletCount = 0;
  build();
  // The loader still throws here, but it notes each call first, so an empty list proves it was not
  // called at all.
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(page->pduTabs()->length(), 1) << "a single tab, Total energy";
}

}  // namespace
