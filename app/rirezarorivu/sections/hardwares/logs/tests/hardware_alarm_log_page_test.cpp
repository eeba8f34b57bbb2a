// The alarm log page: pages by number until the last, the shown name and texts, and its failures.

#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware_alarm_log_page.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "log_entry_list.h"
#include "recording_logger.h"
#include "time_source.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives HardwareAlarmLogPage through the two services it is given: a coroutine that makes up
// numbered pages of alarms after a delay, and a function that returns the known devices. A test
// builds the page for a serial number and a count of entries, then alternates scrollToEnd() and
// answer() to walk through the pages. The asked list holds the serial number, index and page of
// each fetch, and the fixture's devices and failing members steer the answers while the page is
// alive.
constexpr qint64 kAlarmAnswerMs = 100;

class HardwareAlarmLogPageTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    VnLogger::setImpl(&log);
    auto pdu = std::make_shared<WakeupDeviceItem>();
    pdu->deviceId = 3;
    // The tests build the page with this serial number, which is what ties the page to this device
    // and its name.
    pdu->sn = u"J9PR00007003"_s;
    pdu->name = u"Rack PDU"_s;
    pdu->model = u"J9Pro"_s;
    pdu->type = 5;
    pdu->powerboardFlag = true;
    pdu->outletCount = 8;
    devices = {pdu};
    root()->resize(400, 700);
    showRoot();
  }
  void TearDown() override {
    delete page;
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }
  HardwareAlarmLogPage::Services services(int entries) {
    return {[this, entries](QString sn, qint64 index, qint64 p) -> QCoro::Task<PlugAlarmLogsPageResult> {
              asked.append({sn, index, p});
              co_await vn::toolkit::sleepFor(kAlarmAnswerMs);
              // Read when the wait ends; the request has been noted by then, so a failed fetch
              // still counts as asked.
              if (failing) throw std::runtime_error("HTTP 500");
              PlugAlarmLogsPageResult result;
              // Rounds up: 45 entries give 64 / 20 = 3 pages and 5 give 24 / 20 = 1. An empty log
              // still reports one page.
              const qint64 pages = std::max<qint64>(1, (entries + 19) / 20);
              // Page 3 of 45 entries starts at i = 40 and ends after 5, while full pages stop at
              // 20.
              for (int i = int(p - 1) * 20; i < entries && result.items.size() < 20; ++i) {
                PlugAlarmLog alarm;
                alarm.createTime = QDateTime::currentSecsSinceEpoch() - 3600 * i;
                // The trailing space is there to show that the page trims the description.
                alarm.desc = u"Above %1 A "_s.arg(i);
                // Runs from -1, the whole device, to 7, the eighth outlet, counted from 0.
                alarm.index = i % 9 - 1;
                alarm.triggerType = 1 + i % 2;
                result.items.append(alarm);
              }
              result.currentPage = p;
              result.totalPage = pages;
              co_return result;
            },
            [this] { return devices; }};
  }
  void build(const QString& sn, int entries, qint64 index = 0) {
    page = new HardwareAlarmLogPage({.sn = sn, .index = index, .onBack = [] {}, .services = services(entries)}, root());
    page->setGeometry(root()->rect());
    page->show();
    QCoreApplication::processEvents();
  }
  void answer() {
    advance(kAlarmAnswerMs);
    QCoreApplication::processEvents();
  }
  void scrollToEnd() {
    QScrollBar* bar = page->listView()->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  vn::test::RecordingLogger log;
  QList<std::shared_ptr<WakeupDeviceItem>> devices;
  HardwareAlarmLogPage* page = nullptr;
  QList<std::tuple<QString, qint64, qint64>> asked;
  bool failing = false;
};

TEST_F(HardwareAlarmLogPageTest, PagesByNumberUntilTheLastWithDangerDots) {
  build(u"J9PR00007003"_s, 45, 3);
  answer();
  ASSERT_TRUE(page->loaded());
  // The index goes to the service just as the page got it, without the step to counting from 0
  // that the alarms use.
  EXPECT_EQ(asked, (QList<std::tuple<QString, qint64, qint64>>{{u"J9PR00007003"_s, 3, 1}}));
  EXPECT_EQ(page->totalPages(), 3);
  EXPECT_EQ(page->listView()->model()->rowCount(), 21) << "a spinner footer follows";
  scrollToEnd();
  scrollToEnd();
  EXPECT_EQ(asked.size(), 2) << "one page at a time";
  answer();
  scrollToEnd();
  answer();
  EXPECT_EQ(page->entries().size(), 45);
  EXPECT_FALSE(page->hasMore());
  EXPECT_EQ(page->listView()->model()->rowCount(), 45);
  scrollToEnd();
  answer();
  EXPECT_EQ(asked.size(), 3);

  const QList<LogEntryLook>& looks = page->listView()->model()->entries();
  EXPECT_EQ(page->shownName(), u"Rack PDU"_s);
  EXPECT_EQ(looks.at(0).text, u"Above 0 A"_s) << "a whole-device alarm reads its description alone";
  // Entry 2 has index 2 % 9 - 1 = 1, which reads as S2.
  EXPECT_EQ(looks.at(2).text, u"(S2) Above 2 A"_s);
  EXPECT_TRUE(looks.at(0).isAlarm);
  EXPECT_TRUE(looks.at(0).isOn) << "trigger type 1";
  EXPECT_FALSE(looks.at(1).isOn) << "trigger type 2";
  EXPECT_EQ(looks.at(0).hardwareName, u"Rack PDU"_s);
}

TEST_F(HardwareAlarmLogPageTest, OnePageNeedsNoFooterAndAMissingDeviceShowsItsSerialNumber) {
  // Has to come before build(), so that the page finds no device at its first lookup.
  devices.clear();
  build(u"J9PR00007003"_s, 5);
  answer();
  EXPECT_EQ(page->listView()->model()->rowCount(), 5);
  scrollToEnd();
  answer();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(page->shownName(), u"J9PR00007003"_s);
  const QList<LogEntryLook>& looks = page->listView()->model()->entries();
  EXPECT_EQ(looks.at(2).text, u"Above 2 A"_s) << "no outlet prefix without the device";
  EXPECT_EQ(looks.at(2).hardwareName, u"J9PR00007003"_s);
}

TEST_F(HardwareAlarmLogPageTest, FailuresAndAnEmptySerialNumber) {
  failing = true;
  build(u"J9PR00007003"_s, 5);
  answer();
  // Here a failed first page does count as loaded, unlike in the switch log, where the spinner
  // stays.
  EXPECT_TRUE(page->loaded());
  EXPECT_TRUE(page->listView()->isEmptyShown()) << "a failed first page shows the empty placeholder";
  EXPECT_TRUE(log.contains(u"[HardwareAlarmLogPage] load failed: HTTP 500"_s)) << log.lines().join(u'\n').toStdString();
  delete page;
  page = nullptr;

  asked.clear();
  failing = false;
  build(QString(), 5);
  answer();
  EXPECT_TRUE(asked.isEmpty());
  // With no serial number the page stays on its spinner, where the switch log shows its empty
  // placeholder.
  EXPECT_TRUE(page->listView()->isLoadingShown());
}

}  // namespace
