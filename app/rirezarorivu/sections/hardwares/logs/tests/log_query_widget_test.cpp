// The PDU log query: its tabs by outlet count, the segmented bar's widths, and each tab's two
// previews of that outlet's alarms and switches.

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <stdexcept>

#include "electric_cards.h"
#include "electric_log_item_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "log_preview_section_card.h"
#include "log_query_widget.h"
#include "pdu_landscape_segmented_tab_bar.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives LogQueryWidget, which shows one tab for the whole device and one for each outlet, each
// tab with a PduLogOutletSummary that previews alarms and switches. Switch entries come through
// the view model's fetch and alarms through a function in the options, and both replacements note
// what they were asked. Neither waits, so processing events after build() or after a change of tab
// is enough to see the loaded previews. The opened list gathers the outlet numbers that the card
// headers pass back.
std::shared_ptr<WakeupDeviceItem> pduWith(int outlets, const QString& sn = u"J9PR00007003"_s) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->deviceId = 3;
  item->sn = sn;
  item->name = u"Rack PDU"_s;
  item->model = u"J9Pro"_s;
  item->type = 5;
  item->powerboardFlag = true;
  item->outletCount = outlets;
  return item;
}

class LogQueryWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    HardwareDetailViewModel::Services services;
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    services.fetchHardwareLogs = [this](QString sn, qint64) -> QCoro::Task<HardwareLogsPageResult> {
      // Noted before the failure below, so an ask that fails is still counted.
      switchAsks << sn;
      if (failing) throw std::runtime_error("HTTP 502");
      HardwareLogsPageResult result;
      const qint64 now = QDateTime::currentSecsSinceEpoch();
      for (int i = 0; i < 8; ++i) {
        HardwareLog log;
        log.createTime = now - 600 * i;
        log.index = i % 4;  // outlets 1 to 4, twice each
        // The status follows the outlet: i = 2 and i = 6 are both outlet 3 and both Off, which is
        // why that outlet's preview shows the same text twice.
        log.status = i % 2;
        result.logs << log;
      }
      result.count = result.logs.size();
      co_return result;
    };
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    root()->resize(420, 800);
    showRoot();
  }
  void TearDown() override {
    // The page holds a plain pointer to the view model, so it is deleted first.
    delete page;
    detail.reset();
    KitTest::TearDown();
  }
  void build(std::shared_ptr<WakeupDeviceItem> device, bool portrait = false) {
    detail->setSelectedHardware(device);
    LogQueryWidget::Options options;
    options.hardware = device;
    options.isPortrait = portrait;
    options.onBack = [] {};
    options.onOpenAlarmLog = [this](qint64 outlet) { opened << u"alarm %1"_s.arg(outlet); };
    options.onOpenSwitchLog = [this](qint64 outlet) { opened << u"switch %1"_s.arg(outlet); };
    options.detail = detail.get();
    options.fetchAlarms = [this](QString sn, qint64 index) -> QCoro::Task<PlugAlarmLogsPageResult> {
      alarmAsks << u"%1/%2"_s.arg(sn).arg(index);
      PlugAlarmLogsPageResult result;
      // One more than a preview shows, so that the cut to two can be seen.
      for (int i = 0; i < 3; ++i) {
        PlugAlarmLog alarm;
        alarm.createTime = QDateTime::currentSecsSinceEpoch() - 60 * i;
        alarm.desc = u"Above 10 A"_s;
        // Tabs count outlets from 1 and alarms from 0, so tab 3 gives 2 and reads as S3. Tab 0
        // gives -1, the whole device, and its alarms carry no prefix.
        alarm.index = index - 1;
        alarm.triggerType = 1;
        result.items << alarm;
      }
      co_return result;
    };
    page = new LogQueryWidget(std::move(options), root());
    page->setGeometry(root()->rect());
    page->show();
    QCoreApplication::processEvents();
  }
  static QStringList texts(LogPreviewSectionCard* card) {
    QStringList list;
    // A card that is only a header has no content and gives an empty list, the same as no card.
    if (!card || !card->content()) return list;
    for (auto* entry : card->content()->findChildren<ElectricLogItemWidget*>()) list << entry->look().text;
    return list;
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  std::unique_ptr<HardwareDetailViewModel> detail;
  LogQueryWidget* page = nullptr;
  QStringList opened;
  QStringList alarmAsks;
  QStringList switchAsks;
  bool failing = false;
};

TEST_F(LogQueryWidgetTest, TabsFollowTheOutletCountAndTheSegmentedBarItsWidths) {
  struct Case {
    int outlets;
    int tabs;
    bool fixedWidths;
  };
  // The outlets are capped at 64, so 80 give 65 tabs with the one for all logs. Fixed widths with
  // scrolling start between 7 and 8 outlets; below that the tabs share the bar. With 0 outlets
  // only the tab for all logs is left.
  for (const Case c : {Case{80, 65, true}, Case{8, 9, true}, Case{7, 8, false}, Case{0, 1, false}}) {
    SCOPED_TRACE(c.outlets);
    build(pduWith(c.outlets));
    EXPECT_EQ(page->_subTabCount(), c.tabs);
    EXPECT_EQ(page->_subTabLabel(0), u"All logs"_s);
    auto* bar = qobject_cast<PduLandscapeSegmentedTabBar*>(page->tabBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabs().size(), c.tabs);
    EXPECT_EQ(bar->scrolls(), c.fixedWidths);
    if (c.fixedWidths) {
      EXPECT_EQ(bar->tabRect(0).width(), 56);
      EXPECT_EQ(bar->tabRect(1).width(), 38);
      EXPECT_EQ(bar->tabs().at(8), u"S8"_s);
    } else if (c.tabs > 1) {
      // The width need not divide evenly among the tabs, so neighbours may differ by a pixel.
      EXPECT_NEAR(bar->tabRect(0).width(), bar->tabRect(1).width(), 1) << "the width shared";
    }
    EXPECT_EQ(bar->height(), 34);
    // The next build() overwrites the pointer, so the page of this round has to go first.
    delete page;
    page = nullptr;
  }
  build(pduWith(8), true);
  EXPECT_NE(qobject_cast<DetailUnderlineTabBar*>(page->tabBar()), nullptr) << "portrait: the underline bar";
}

TEST_F(LogQueryWidgetTest, EachTabPreviewsTwoAlarmsAndTwoSwitchesOfItsOutlet) {
  build(pduWith(8));
  PduLogOutletSummary* all = page->summary(0);
  ASSERT_NE(all, nullptr);
  EXPECT_FALSE(all->loading());
  EXPECT_EQ(alarmAsks, QStringList{u"J9PR00007003/0"_s});
  EXPECT_EQ(texts(all->alarmCard()), (QStringList{u"Above 10 A"_s, u"Above 10 A"_s})) << "two of three";
  // The whole device takes the first two entries as they come, i = 0 and i = 1, whatever their
  // outlets.
  EXPECT_EQ(texts(all->switchCard()), (QStringList{u" (S1) Off"_s, u" (S2) On"_s}));
  EXPECT_EQ(page->summary(3), nullptr) << "built when first shown";

  // Changing the tab builds its summary, which then asks for its own alarms by the tab's number.
  page->tabController()->setIndex(3);
  QCoreApplication::processEvents();
  PduLogOutletSummary* third = page->summary(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(alarmAsks.last(), u"J9PR00007003/3"_s);
  EXPECT_EQ(texts(third->alarmCard()).first(), u"(S3) Above 10 A"_s);
  EXPECT_EQ(texts(third->switchCard()), (QStringList{u" (S3) Off"_s, u" (S3) Off"_s})) << "outlet 3's only";
  // The header calls back with the outlet of its own tab, so the full log can open on that outlet.
  click(third->alarmCard()->header());
  click(third->switchCard()->header());
  EXPECT_EQ(opened, (QStringList{u"alarm 3"_s, u"switch 3"_s}));

  // Outlet 6 has no switches: its switch card is the header alone.
  page->tabController()->setIndex(6);
  QCoreApplication::processEvents();
  // The switch entries carry indexes 0 to 3 only, and tab 6 would need index 5.
  EXPECT_EQ(page->summary(6)->switchCard()->content(), nullptr);
  EXPECT_FALSE(page->summary(6)->switchCard()->header()->showDivider());
}

TEST_F(LogQueryWidgetTest, NoSerialNumberAsksNothingAndAFailureEmptiesBoth) {
  build(pduWith(8, QString()));
  EXPECT_TRUE(alarmAsks.isEmpty());
  EXPECT_TRUE(switchAsks.isEmpty());
  EXPECT_EQ(page->summary(0)->alarmCard()->content(), nullptr);
  EXPECT_EQ(page->summary(0)->switchCard()->content(), nullptr);
  delete page;
  page = nullptr;

  // Only the switch fetch looks at this flag. The alarms arrive in full, and the test shows that
  // one failed half empties both cards and still ends the loading.
  failing = true;
  build(pduWith(8));
  EXPECT_FALSE(page->summary(0)->loading());
  EXPECT_EQ(page->summary(0)->alarmCard()->content(), nullptr) << "the alarms are dropped too";
  EXPECT_EQ(page->summary(0)->switchCard()->content(), nullptr);
}

}  // namespace
