// The statistics page of a socket: its cards, the alarm card by the function list, and the
// sub-pages its headers hand to the parent.

#include <QtTest/QTest>

#include <stdexcept>

#include "electric_cards.h"
#include "electric_statistics_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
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
  std::unique_ptr<HardwareDetailViewModel> detail;
  ElectricStatisticsWidget* page = nullptr;
  QList<Opened> opened;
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

}  // namespace
