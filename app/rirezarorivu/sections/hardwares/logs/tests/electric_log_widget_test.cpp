// The switch log page: pages asked for one at a time as the list nears its end, the headings and
// texts of its entries, the empty log, a failed page and a change of device mid-load.

#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

#include "electric_log_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "log_entry_list.h"
#include "recording_logger.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives ElectricLogWidget on top of a real HardwareDetailViewModel whose log fetch is replaced by
// a coroutine that waits and then answers from a table kept in the fixture. A test fills logsBySn
// for a serial number, builds the page, and calls answer() to let the outstanding fetches finish;
// scrollToEnd() is what makes the page ask for more. The fetch notes its requests and how many run
// at once, so the tests check both what is shown and what was asked. Whatever a test expects while
// a page is still out must be checked before answer().
constexpr qint64 kAnswerMs = 100;

std::shared_ptr<WakeupDeviceItem> deviceOf(qint64 id, const QString& sn, bool strip) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->deviceId = id;
  item->sn = sn;
  item->name = strip ? u"Office strip"_s : u"Study socket"_s;
  item->model = strip ? u"J5Pro"_s : u"H4-BLE-V2"_s;
  item->type = 5;
  item->powerboardFlag = strip;
  item->outletCount = strip ? 4 : 1;
  return item;
}

// `total` entries, newest first, three a day on days a week apart.
QList<HardwareLog> history(int total) {
  // Entry i lies i / 3 weeks back at 20:00 less i % 3 hours, so entry 4 is a week ago at 19:00
  // with status 0 and index 0. Starting at 20:00 keeps the three entries of a group on one
  // calendar day.
  QList<HardwareLog> logs;
  const QDateTime start(QDate::currentDate(), QTime(20, 0));
  for (int i = 0; i < total; ++i) {
    HardwareLog log;
    log.status = i % 2;
    log.index = i % 4;
    log.createTime = start.addDays(-7 * (i / 3)).addSecs(-3600 * (i % 3)).toSecsSinceEpoch();
    logs.append(log);
  }
  return logs;
}

class ElectricLogWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The logger is a member of the fixture, so TearDown has to unset it before the fixture is
    // destroyed.
    VnLogger::setImpl(&log);
    HardwareDetailViewModel::Services services;
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    services.fetchHardwareLogs = [this](QString sn, qint64 page) -> QCoro::Task<HardwareLogsPageResult> {
      // Noted before the first suspension, so a test sees the request as soon as it is made,
      // without waiting for the answer.
      requests.append({sn, page});
      ++running;
      // A second fetch started during the wait below would find running at 1 and raise peak to 2.
      peak = std::max(peak, running);
      co_await vn::toolkit::sleepFor(kAnswerMs);
      --running;
      // Looked up after the wait: a page fails or succeeds by what the set holds when its answer
      // is due, not when it was asked for.
      if (failing.contains(page)) throw std::runtime_error("HTTP 502");
      const QList<HardwareLog> all = logsBySn.value(sn);
      HardwareLogsPageResult result;
      result.count = all.size();
      // Pages count from 1: page 3 of 45 entries starts at 40 and holds the last 5. The count
      // above is that of the whole log, not of the page.
      result.logs = all.mid((page - 1) * 20, 20);
      co_return result;
    };
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    root()->resize(400, 700);
    showRoot();
  }
  void TearDown() override {
    // The page was given a plain pointer to the view model, so it goes first. Tests that delete
    // the page themselves set it to null, which makes this a no-op.
    delete page;
    detail.reset();
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }
  void build(std::shared_ptr<WakeupDeviceItem> device, bool useCache = false) {
    // The view model's selection is set before the page exists, because the page may start its
    // first load on being shown.
    detail->setSelectedHardware(device);
    page = new ElectricLogWidget({.hardware = device, .onBack = {}, .useCache = useCache, .showHeader = true,
                                  .detail = detail.get()},
                                 root());
    page->setGeometry(root()->rect());
    page->show();
    QCoreApplication::processEvents();
  }
  void answer() {
    // Has to cover the whole delay of the fetch, or the coroutine stays suspended.
    advance(kAnswerMs);
    QCoreApplication::processEvents();
  }
  QScrollBar* bar() const { return page->listView()->list()->verticalScrollBar(); }
  void scrollToEnd() {
    // A scroll bar already at its maximum reports no change, so a test that wants a second trigger
    // moves it back a little first.
    bar()->setValue(bar()->maximum());
    QCoreApplication::processEvents();
  }
  QList<qint64> pagesAsked() const {
    QList<qint64> pages;
    for (const auto& request : requests) pages << request.second;
    return pages;
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  vn::test::RecordingLogger log;
  std::unique_ptr<HardwareDetailViewModel> detail;
  ElectricLogWidget* page = nullptr;
  QHash<QString, QList<HardwareLog>> logsBySn;
  QSet<qint64> failing;
  QList<std::pair<QString, qint64>> requests;
  int running = 0;
  int peak = 0;
};

TEST_F(ElectricLogWidgetTest, FortyFiveEntriesComeInThreePagesOneAtATimeAsTheEndNears) {
  logsBySn.insert(u"J5PA00007002"_s, history(45));
  build(deviceOf(2, u"J5PA00007002"_s, true));
  EXPECT_TRUE(page->listView()->isLoadingShown());
  EXPECT_EQ(pagesAsked(), QList<qint64>{1});
  answer();
  ASSERT_TRUE(page->loaded());
  EXPECT_EQ(page->entries().size(), 20);
  EXPECT_TRUE(page->hasMore());
  EXPECT_EQ(page->listView()->model()->rowCount(), 21) << "the footer follows while more exist";

  // Reaching the end asks for page 2; more scrolling while it is out asks for nothing else.
  scrollToEnd();
  EXPECT_EQ(pagesAsked(), (QList<qint64>{1, 2}));
  // Leaving the end and coming back gives real scroll changes while page 2 is still out.
  bar()->setValue(bar()->maximum() - 10);
  scrollToEnd();
  EXPECT_EQ(pagesAsked(), (QList<qint64>{1, 2}));
  // Read before the answer, since the arriving page makes the list longer and could move the view.
  const int reading = bar()->value();
  answer();
  EXPECT_EQ(page->entries().size(), 40);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar()->value(), reading) << "the added page leaves the reader where they were";
  EXPECT_EQ(page->currentPage(), 2);
  scrollToEnd();
  answer();
  EXPECT_EQ(pagesAsked(), (QList<qint64>{1, 2, 3}));
  EXPECT_EQ(page->entries().size(), 45);
  EXPECT_FALSE(page->hasMore());
  EXPECT_EQ(page->listView()->model()->rowCount(), 45) << "no footer after the last page";
  scrollToEnd();
  answer();
  EXPECT_EQ(pagesAsked().size(), 3) << "nothing after the last page";
  EXPECT_EQ(peak, 1) << "never two fetches at once";

  // The entries read as the strip's outlets, under headings three to a day.
  const QList<LogEntryLook>& looks = page->listView()->model()->entries();
  // Entry 0 has index 0 and status 0, hence S1 and Off; the outlet shown is the index plus one.
  EXPECT_EQ(looks.at(0).text, u" (S1) Off"_s);
  EXPECT_EQ(looks.at(2).text, u" (S3) Off"_s);
  EXPECT_EQ(looks.at(1).text, u" (S2) On"_s);
  EXPECT_TRUE(looks.at(1).isOn);
  EXPECT_EQ(looks.at(0).hardwareName, u"Office strip"_s);
  EXPECT_TRUE(looks.at(0).showDate);
  // Entries 0 to 2 share today's date, and entry 3 is a week older and opens a new day.
  EXPECT_FALSE(looks.at(1).showDate);
  EXPECT_TRUE(looks.at(3).showDate);
  EXPECT_FALSE(looks.at(0).showYear);
  bool yearShown = false;
  for (const LogEntryLook& look : looks) yearShown |= look.showYear;
  // The last entry, number 44, is 14 weeks back. Run in February it falls in the previous year and
  // a year heading must appear; run in October there must be none.
  EXPECT_EQ(yearShown, looks.last().time.date().year() != QDate::currentDate().year());
}

TEST_F(ElectricLogWidgetTest, ASocketsEntriesAndAnEmptyLog) {
  logsBySn.insert(u"H4B2A0007001"_s, history(2));
  build(deviceOf(1, u"H4B2A0007001"_s, false));
  answer();
  const QList<LogEntryLook>& looks = page->listView()->model()->entries();
  ASSERT_EQ(looks.size(), 2);
  // Entry 1 has index 1, yet a device that is no strip gets no outlet prefix.
  EXPECT_EQ(looks.at(1).text, u" On"_s);
  EXPECT_EQ(looks.at(0).text, u" Off"_s);
  EXPECT_FALSE(page->hasMore());
  EXPECT_EQ(page->listView()->model()->rowCount(), 2);
  delete page;
  page = nullptr;

  build(deviceOf(3, u"EMPTY"_s, false));
  answer();
  EXPECT_TRUE(page->loaded());
  EXPECT_TRUE(page->listView()->isEmptyShown());
  EXPECT_EQ(page->totalCount(), 0);
  delete page;
  page = nullptr;

  // Without a serial number nothing is asked and the log is empty.
  requests.clear();
  build(deviceOf(4, QString(), false));
  answer();
  EXPECT_TRUE(requests.isEmpty());
  EXPECT_TRUE(page->listView()->isEmptyShown());
}

TEST_F(ElectricLogWidgetTest, AFailedPageKeepsWhatIsShownAndIsAskedAgain) {
  logsBySn.insert(u"J5PA00007002"_s, history(45));
  failing.insert(1);
  build(deviceOf(2, u"J5PA00007002"_s, true));
  answer();
  // A failed first page does not count as loaded, so the page can't be mistaken for an empty log.
  EXPECT_FALSE(page->loaded());
  EXPECT_TRUE(page->listView()->isLoadingShown()) << "the spinner stays";
  EXPECT_TRUE(log.contains(u"Failed to load page 1: HTTP 502"_s)) << log.lines().join(u'\n').toStdString();
  // A page number left behind here would keep that page from being asked for again.
  EXPECT_TRUE(page->inFlight().isEmpty());
  delete page;
  page = nullptr;

  // Replaces the whole set: page 1 now answers and only page 2 fails.
  failing = {2};
  requests.clear();
  build(deviceOf(2, u"J5PA00007002"_s, true));
  answer();
  scrollToEnd();
  answer();
  EXPECT_EQ(page->entries().size(), 20);
  EXPECT_TRUE(page->hasMore());
  EXPECT_TRUE(log.contains(u"Failed to load page 2: HTTP 502"_s));
  failing.clear();
  // The failed page is asked for again by the next scroll towards the end, which needs a real
  // change of the bar's value.
  bar()->setValue(bar()->maximum() - 30);
  scrollToEnd();
  answer();
  EXPECT_EQ(pagesAsked(), (QList<qint64>{1, 2, 2}));
  EXPECT_EQ(page->entries().size(), 40);
}

TEST_F(ElectricLogWidgetTest, AnotherDeviceMidLoadDropsTheEarlierDevicesLatePage) {
  logsBySn.insert(u"J5PA00007002"_s, history(45));
  logsBySn.insert(u"H4B2A0007001"_s, history(3));
  build(deviceOf(2, u"J5PA00007002"_s, true));
  answer();
  scrollToEnd();
  // The rest of the test means something only if page 2 is still out when the device changes.
  ASSERT_EQ(pagesAsked(), (QList<qint64>{1, 2}));

  const auto socket = deviceOf(1, u"H4B2A0007001"_s, false);
  detail->setSelectedHardware(socket);
  page->setHardware(socket);
  EXPECT_FALSE(page->loaded());
  EXPECT_TRUE(page->listView()->isLoadingShown());
  // One step of time ends both waits, the strip's page 2 and the socket's page 1, so the late
  // answer really does arrive.
  answer();
  EXPECT_EQ(requests.last(), std::make_pair(u"H4B2A0007001"_s, qint64(1)));
  EXPECT_EQ(page->entries().size(), 3) << "the strip's page 2 is neither shown nor kept";
  EXPECT_EQ(page->listView()->model()->entries().first().text, u" Off"_s);
  EXPECT_EQ(page->totalCount(), 3);

  // The same device again changes nothing.
  const qsizetype asked = requests.size();
  // deviceOf makes a new object with equal fields, so this holds only if the page doesn't go by
  // the pointer.
  page->setHardware(deviceOf(1, u"H4B2A0007001"_s, false));
  answer();
  EXPECT_EQ(requests.size(), asked);
}

TEST_F(ElectricLogWidgetTest, WithTheCacheThePagesTheViewModelHoldsAreNotAskedAgain) {
  logsBySn.insert(u"J5PA00007002"_s, history(45));
  build(deviceOf(2, u"J5PA00007002"_s, true), true);
  answer();
  delete page;
  page = nullptr;
  const qsizetype asked = requests.size();
  build(deviceOf(2, u"J5PA00007002"_s, true), true);
  EXPECT_EQ(requests.size(), asked);
  // The entries are there without answer(), so they come from the view model and not from a fetch.
  EXPECT_EQ(page->entries().size(), 20);
  delete page;
  page = nullptr;
  build(deviceOf(2, u"J5PA00007002"_s, true), false);
  EXPECT_EQ(requests.size(), asked + 1) << "without the cache the page is fetched";
}

}  // namespace
