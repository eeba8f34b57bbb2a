// The statistics page of a socket: its cards, the alarm card by the function list, and the
// sub-pages its headers hand to the parent.

#include <QtTest/QTest>

#include <QtCore/QDateTime>

#include <stdexcept>

#include "chart_views_test_stub.h"
#include "electric_cards.h"
#include "electric_log_item_widget.h"
#include "electric_statistics_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "log_preview_section_card.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Opened = std::pair<ElectricStatisticsSubPage, std::optional<qint64>>;

class ElectricStatisticsWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    HardwareDetailViewModel::Services services;
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    services.fetchHardwareLogs = [this](QString sn, qint64 page) -> QCoro::Task<HardwareLogsPageResult> {
      logPagesAsked.append({sn, page});
      if (failLogs) throw std::runtime_error("HTTP 502");
      HardwareLogsPageResult result;
      result.logs = switchLogs;
      result.count = switchLogs.size();
      co_return result;
    };
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    root()->resize(420, 800);
    showRoot();
  }
  void TearDown() override {
    delete page;
    detail.reset();
    KitTest::TearDown();
  }
  ElectricStatisticsWidget::Options options(std::optional<FuncListInfo> funcs, bool failLoad = false) {
    auto device = std::make_shared<WakeupDeviceItem>();
    device->deviceId = 1;
    device->sn = u"H4B2A0007001"_s;
    device->model = u"H4"_s;
    device->type = 5;
    ElectricStatisticsWidget::Options o;
    o.hardware = device;
    o.showHeader = false;
    o.detail = detail.get();
    o.overviewServices = {[](QString) -> QCoro::Task<PlugElectricInfo> { co_return PlugElectricInfo{}; },
                          [](QString, QString) -> QCoro::Task<SmartPlugElectricInfo> { co_return SmartPlugElectricInfo{}; }};
    o.loadFuncList = [funcs, failLoad](QString) -> QCoro::Task<std::optional<FuncListInfo>> {
      if (failLoad) throw std::runtime_error("offline");
      co_return funcs;
    };
    o.loadAlarmPreview = [this](QString sn) -> QCoro::Task<PlugAlarmLogsPageResult> {
      alarmPreviewsAsked.append(sn);
      PlugAlarmLogsPageResult result;
      result.items = alarms;
      co_return result;
    };
    o.onOpenFullscreenOnParent = [this](ElectricStatisticsSubPage kind, std::optional<qint64> outlet) {
      opened.append({kind, outlet});
    };
    return o;
  }
  void build(ElectricStatisticsWidget::Options o) {
    page = new ElectricStatisticsWidget(std::move(o), root());
    page->setGeometry(root()->rect());
    page->show();
    QCoreApplication::processEvents();
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  const ScopedChartViewsStub charts;
  std::unique_ptr<HardwareDetailViewModel> detail;
  ElectricStatisticsWidget* page = nullptr;
  QList<Opened> opened;
  QList<HardwareLog> switchLogs;
  QList<PlugAlarmLog> alarms;
  bool failLogs = false;
  QList<std::pair<QString, qint64>> logPagesAsked;
  QStringList alarmPreviewsAsked;
};

TEST_F(ElectricStatisticsWidgetTest, TheAlarmCardFollowsTheThresholdsTheDeviceWatches) {
  struct Case {
    const char* name;
    std::optional<FuncListInfo> funcs;
    bool failLoad;
    bool alarmCard;
  };
  FuncListInfo none;
  none.wifi = true;
  FuncListInfo power;
  power.powerThreshold = true;
  FuncListInfo current;
  current.currentThreshold = true;
  FuncListInfo voltage;
  voltage.volThreshold = true;
  const Case cases[] = {{"no function list", std::nullopt, false, false},
                        {"load fails", std::nullopt, true, false},
                        {"no threshold", none, false, false},
                        {"power", power, false, true},
                        {"current", current, false, true},
                        {"voltage", voltage, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(options(c.funcs, c.failLoad));
    EXPECT_EQ(page->alarmCard() != nullptr, c.alarmCard);
    ASSERT_TRUE(page->overview());
    EXPECT_TRUE(page->detailCard()->isVisible());
    EXPECT_TRUE(page->switchLogCard()->isVisible());
    delete page;
    page = nullptr;
  }
}

TEST_F(ElectricStatisticsWidgetTest, EachHeaderHandsItsSubPageToTheParent) {
  FuncListInfo power;
  power.powerThreshold = true;
  build(options(power));
  ASSERT_TRUE(page->alarmCard());
  EXPECT_EQ(page->detailCard()->header()->accessibleName(), u"Electricity Details"_s);
  click(page->detailCard()->header());
  click(page->switchLogCard()->header());
  click(page->alarmCard()->header());
  const QList<Opened> expected = {{ElectricStatisticsSubPage::electricDetail, std::nullopt},
                                  {ElectricStatisticsSubPage::electricLog, std::nullopt},
                                  {ElectricStatisticsSubPage::alarmLog, 0}};
  EXPECT_EQ(opened, expected);
}

TEST_F(ElectricStatisticsWidgetTest, ALandscapePageWithoutTheParentsCallbackFailsWithTheMessageAndOpensNothing) {
  auto o = options(std::nullopt);
  o.onOpenFullscreenOnParent = nullptr;
  o.isPortrait = false;
  build(std::move(o));
  try {
    page->_onElectricLogHeaderTap();
    FAIL() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_EQ(QString::fromStdString(error.what()), ElectricStatisticsWidget::missingParentMessage());
  }
  // Through a real tap the error is logged, not thrown into the event loop.
  click(page->switchLogCard()->header());
  EXPECT_TRUE(opened.isEmpty());
}

// The previews: the first switch entry (page 1 fetched afresh) and, for a device watching a
// threshold, the first alarm; a card without an entry is its header alone.
TEST_F(ElectricStatisticsWidgetTest, ThePreviewsShowTheFirstSwitchAndAlarmEntries) {
  HardwareLog on;
  on.status = 1;
  on.createTime = QDateTime(QDate(2026, 3, 4), QTime(9, 5)).toSecsSinceEpoch();
  switchLogs = {on, HardwareLog{}};
  PlugAlarmLog alarm;
  alarm.desc = u"Above 10 A "_s;
  alarm.index = -1;
  alarm.triggerType = 2;
  alarms = {alarm};
  FuncListInfo power;
  power.powerThreshold = true;
  build(options(power));
  EXPECT_EQ(logPagesAsked, (QList<std::pair<QString, qint64>>{{u"H4B2A0007001"_s, 1}}));
  ASSERT_TRUE(page->previewSwitchLog());
  auto* entry = qobject_cast<ElectricLogItemWidget*>(page->switchLogCard()->content());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->look().text, u" On"_s);
  EXPECT_TRUE(entry->look().isOn);
  EXPECT_TRUE(entry->look().showYear && entry->look().showDate);
  EXPECT_TRUE(page->switchLogCard()->header()->showDivider());
  EXPECT_EQ(alarmPreviewsAsked, QStringList{u"H4B2A0007001"_s});
  ASSERT_TRUE(page->alarmCard());
  auto* alarmEntry = qobject_cast<ElectricLogItemWidget*>(page->alarmCard()->content());
  ASSERT_NE(alarmEntry, nullptr);
  EXPECT_EQ(alarmEntry->look().text, u"Above 10 A"_s);
  EXPECT_TRUE(alarmEntry->look().isAlarm);
  EXPECT_FALSE(alarmEntry->look().isOn);
  delete page;
  page = nullptr;

  // Nothing to preview, or a failed fetch: the headers alone; no threshold: no alarm fetch.
  switchLogs.clear();
  alarms.clear();
  build(options(power));
  EXPECT_EQ(page->switchLogCard()->content(), nullptr);
  EXPECT_FALSE(page->switchLogCard()->header()->showDivider());
  ASSERT_TRUE(page->alarmCard());
  EXPECT_EQ(page->alarmCard()->content(), nullptr);
  delete page;
  page = nullptr;
  failLogs = true;
  alarmPreviewsAsked.clear();
  build(options(std::nullopt));
  EXPECT_EQ(page->switchLogCard()->content(), nullptr);
  EXPECT_TRUE(alarmPreviewsAsked.isEmpty());
}

}  // namespace
