// The power-strip page's layouts through its real widgets: the landscape tabs by model and online
// state, the electric summary's rounding, the portrait toolbar, the banners and where the
// stacked sub-pages lead when they close.

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "detail_bars.h"
#include "await_task.h"
#include "chart_views_test_stub.h"
#include "electric_cards.h"
#include "electric_chart_widgets.h"
#include "electric_statistics_widget.h"
#include "notice/pexa_notice.h"
#include "log_query_widget.h"
#include "pdu_voltage_log_widgets.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "powerboard_bottom_toolbar.h"
#include "powerboard_detail_fixture.h"
#include "temperature_humidity_entry_widget.h"
#include "preference_store_fixture.h"
#include "safe_shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A layout check needs a page whose reads have come in, so the tests open one with enter and then
// look at its real widgets. A test that opens a second strip deletes page and nulls it first. Its
// scripted state (electric, portrait, the cached online flag) has to be set before the page opens.
class PowerboardLayoutTest : public PowerboardDetailTest {
 protected:
  QStringList summaryTexts() const {
    QStringList texts;
    // Gives an empty list while the page has no summary, so a wait can poll this from the start.
    // Such waits must check the size before they index into the list.
    if (!page->electricSummary()) return texts;
    for (CurrentValueItem* item : page->electricSummary()->findChildren<CurrentValueItem*>()) {
      texts << item->valueText()->options().text;
    }
    return texts;
  }
  void enter(std::shared_ptr<WakeupDeviceItem> device) {
    // Read before the move below, which leaves device empty. A strip with no online value counts
    // as offline.
    const bool online = HardwareRuntimeCache::of(device)->online.value_or(false);
    open(std::move(device));
    // An online strip settles on one read for each outlet, an offline one on none.
    ASSERT_TRUE(settled(online ? page->device()->outletCount : 0));
    // Handling one event can queue another, so a single pass might stop halfway through a rebuild.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

// J9Pro comes both online, with four tabs, and offline, with none, so that pair differs by the
// online state alone. An empty tabs list marks the offline case and picks the other set of checks
// below.
TEST_F(PowerboardLayoutTest, TheSidePanelsTabsFollowTheModelAndTheOnlineState) {
  struct Case {
    QString model;
    bool online;
    QStringList tabs;
  };
  for (const Case& c : {Case{u"J9Pro"_s, true, {u"Details"_s, u"Electricity"_s, u"Temp/Humidity"_s, u"Log query"_s}},
                        Case{u"J5Pro"_s, true, {u"Details"_s, u"Electricity"_s}},
                        Case{u"J6"_s, true, {u"Details"_s, u"Electricity log"_s}},
                        Case{u"J9Pro"_s, false, {}}}) {
    SCOPED_TRACE(QString(c.model + (c.online ? u" online"_s : u" offline"_s)).toStdString());
    // Each round needs its own page. Deleting a null pointer does nothing, so a round that starts
    // without a page can run this too.
    delete page;
    page = nullptr;
    calls.clear();
    auto device = strip(4, c.model);
    // Must be set before enter, which reads it to decide how many reads to wait for.
    HardwareRuntimeCache::of(device)->online = c.online;
    enter(device);
    if (c.tabs.isEmpty()) {
      EXPECT_EQ(page->tabBar(), nullptr) << "an offline strip has no tab bar";
      EXPECT_NE(page->findChild<HardwareOfflineNoticeWidget*>(), nullptr);
      DetailTipsWidget* tips = page->findChild<DetailTipsWidget*>();
      ASSERT_NE(tips, nullptr);
      EXPECT_EQ(tips->tipText()->options().text, u"Device Offline"_s);
      // The cards follow the strip's four outlets even offline. Only the tab bar and the all-power
      // icon go.
      EXPECT_EQ(page->cards().size(), 4);
      EXPECT_EQ(page->allPowerIcon(), nullptr);
      continue;
    }
    ASSERT_NE(page->tabBar(), nullptr);
    EXPECT_EQ(page->tabBar()->tabs(), c.tabs);
    // The controller and the bar each hold a tab count, and an index is valid for both only while
    // these agree.
    EXPECT_EQ(page->tabController()->length(), c.tabs.size());
    EXPECT_EQ(page->cards().size(), 4) << "the details tab holds the cards";
  }
}

TEST_F(PowerboardLayoutTest, ALogQueryTabIsBuiltWhenFirstShown) {
  enter(strip(4, u"J9Pro"_s));
  ASSERT_NE(page->tabViews(), nullptr);
  // Checked before the click: without it, a page that builds all its tabs at once would pass as
  // well.
  EXPECT_EQ(page->findChild<LogQueryWidget*>(), nullptr);
  // Index 3 is the fourth J9Pro tab. The click lands in the middle of the label the bar really
  // laid out, so its hit test is covered too.
  click(page->tabBar(), page->tabBar()->labelBox(3).center().toPoint());
  EXPECT_EQ(page->tabController()->index(), 3);
  EXPECT_NE(page->findChild<LogQueryWidget*>(), nullptr);
  EXPECT_EQ(page->tabViews()->currentIndex(), 3);
}

TEST_F(PowerboardLayoutTest, TheSensorTabOpensTheSettingsPageAndAPageCloseReloadsIt) {
  // The scripted answer to the page's electric read. With both sensor values present, the sensor
  // counts as connected.
  electric = PlugElectricInfo{};
  electric->temperature = u"22.5"_s;
  electric->humidity = u"41"_s;
  enter(strip(4, u"J9Pro"_s));
  // Waits until the readings have reached the view model, so their arrival can't change the page
  // between the click and the checks.
  ASSERT_TRUE(vn::test::waitUntil([&] { return detail->selectedHardwareElectricInfo().has_value(); }));
  click(page->tabBar(), page->tabBar()->labelBox(2).center().toPoint());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // A replaced widget stays a child until its deferred delete is delivered, and findChild could
  // return it in place of the live one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* entry = page->findChild<TemperatureHumidityEntryWidget*>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(page->findChild<QWidget*>(u"detailSubPagePlaceholder"_s), nullptr);
  // The entry starts by loading and reaches its page state only after the firmware check, so the
  // web view is looked at after this wait.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return entry->bodyState() == TemperatureHumidityEntryWidget::BodyState::page; }));
  EXPECT_EQ(entry->findChild<DetailNavWidget*>(), nullptr) << "a tab has no bar of its own";
  EXPECT_EQ(entry->title(), u"Temp/Humidity sensor settings"_s);
  const QString address = entry->webView()->property("address").toString();
  EXPECT_TRUE(address.contains(u"temperature-humidity.html#/setting?"_s)) << address.toStdString();
  EXPECT_TRUE(address.contains(u"sn=J5PA00007002"_s)) << address.toStdString();
  EXPECT_EQ(page->findChildren<TemperatureHumidityEntryWidget*>().size(), 1);
  // Taken before the close message, since building the tab has already asked for the version. The
  // reload must then add exactly one more.
  const qsizetype asked = calls.count(u"plug_version"_s);
  // Plays the web page's part by handing its close message straight to the first channel.
  entry->webViewOption()->channels.front().onMessage(u"{\"event\":\"close\"}"_s, QUrl());
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls.count(u"plug_version"_s) == asked + 1; }))
      << calls.join(u", "_s).toStdString();
  EXPECT_EQ(page->findChild<TemperatureHumidityEntryWidget*>(), entry) << "the tab reloads, nothing closes";

  // The stacked page of the same entry has its bar, and its back leaves the page.
  page->showStackPage(PowerboardStackPageType::temperatureHumidity);
  advance(400);
  TemperatureHumidityEntryWidget* stacked = nullptr;
  // The tab's entry and the stacked one now live side by side and findChild could return either,
  // so the stacked one is found as the one that isn't entry.
  for (auto* found : page->findChildren<TemperatureHumidityEntryWidget*>()) {
    if (found != entry) stacked = found;
  }
  ASSERT_NE(stacked, nullptr);
  EXPECT_NE(stacked->findChild<DetailNavWidget*>(), nullptr);
}

// The sensor tab picked at once, before the readings and the sensor tip's preference have come:
// each arriving replaces at most the banners, so the tab is built once and its firmware check runs
// once.
TEST_F(PowerboardLayoutTest, ReadingsAndBannersArrivingKeepTheShownTabAndItsReads) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Declared after folder, so it is destroyed first, while the folder still exists.
  vn::test::PreferenceStoreScope store(folder.path());
  auto device = strip(4, u"J9Pro"_s);
  // Calls open and not enter, because enter would wait for the reads and the click has to come
  // before them.
  open(device);
  ASSERT_NE(page->tabBar(), nullptr);
  click(page->tabBar(), page->tabBar()->labelBox(2).center().toPoint());
  auto* entry = page->findChild<TemperatureHumidityEntryWidget*>();
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(settled(4));
  // Readings with a sensor come.
  PlugElectricInfo readings;
  readings.temperature = u"22.5"_s;
  readings.humidity = u"41"_s;
  // Pushed straight into the view model, so the moment of arrival is the test's to choose: after
  // the tab was built.
  detail->setSelectedHardwareElectricInfo(readings);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->tempHumBanner() != nullptr; }))
      << "the sensor tip's preference was read";
  // The deferred deletes have run by now, so a tab built a second time would show as another
  // pointer, and one left behind as a count of two.
  ASSERT_EQ(page->findChildren<TemperatureHumidityEntryWidget*>().size(), 1);
  EXPECT_EQ(page->findChild<TemperatureHumidityEntryWidget*>(), entry) << "the tab was not built again";
  EXPECT_EQ(page->tabController()->index(), 2);
  // Waits for the firmware check to end before counting. The calls were not cleared, so the 1
  // below covers the whole life of this page.
  ASSERT_TRUE(vn::test::waitUntil([&] { return entry->bodyState() != TemperatureHumidityEntryWidget::BodyState::loading; }));
  EXPECT_EQ(calls.count(u"plug_version"_s), 1) << calls.join(u", "_s).toStdString();

  // A strip with a light: the light read off brings its banner into the details tab in place,
  // while the electric tab shown stays.
  delete page;
  page = nullptr;
  // Installed before the strip is entered, as the electric tab builds its chart views when it is
  // clicked.
  const ScopedChartViewsStub charts;
  auto lit = strip(4, u"J5Pro"_s);
  enter(lit);
  click(page->tabBar(), page->tabBar()->labelBox(1).center().toPoint());
  auto* census = page->findChild<ElectricStatisticsWidget*>();
  ASSERT_NE(census, nullptr);
  // Kept to compare addresses only. The container is deleted when its replacement comes, so it
  // must not be used after that.
  QWidget* banners = page->findChild<QWidget*>(u"powerboardTopBanners"_s);
  ASSERT_NE(banners, nullptr);
  EXPECT_EQ(page->ledBanner(), nullptr);
  // The light's value is written to the runtime cache, and the listeners are then notified by hand
  // so the page looks at it again. A value of 0 means off and brings the banner.
  HardwareRuntimeCache::of(lit)->led = 0;
  detail->notifyListeners();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(page->ledBanner(), nullptr) << "the light's banner came";
  EXPECT_NE(page->findChild<QWidget*>(u"powerboardTopBanners"_s), banners) << "the banners were replaced";
  // The banner belongs to the details tab, which is not the one shown, so it has to arrive without
  // moving the index from 1.
  EXPECT_TRUE(page->findChild<QWidget*>(u"powerboardDetailsTab"_s)->isAncestorOf(page->ledBanner()));
  EXPECT_EQ(page->findChildren<ElectricStatisticsWidget*>().size(), 1);
  EXPECT_EQ(page->findChild<ElectricStatisticsWidget*>(), census);
  EXPECT_EQ(page->tabController()->index(), 1);
  EXPECT_EQ(page->cards().size(), 4);
}

TEST_F(PowerboardLayoutTest, TheSummaryRoundsItsReadingsAndDimsAMissingSensorValue) {
  electric = PlugElectricInfo{};
  // Power and vol come in thousandths and are rounded to the nearest whole: 1499 is 1.499 and
  // shows "1", 1500 is 1.5 and shows "2". A missing curr shows "--", a "--" temperature stays as
  // it is, and " 41 " loses its spaces.
  electric->power = 1499;
  electric->vol = 1500;
  electric->curr = std::nullopt;
  electric->temperature = u"--"_s;
  electric->humidity = u" 41 "_s;
  enter(strip(4, u"J9Pro"_s));
  // The summary is there with "--" before the readings arrive, so five items alone don't prove
  // them read. The size is checked first, which keeps the index valid.
  ASSERT_TRUE(vn::test::waitUntil([&] { return summaryTexts().size() == 5 && summaryTexts()[0] != u"--"_s; }))
      << summaryTexts().join(u", "_s).toStdString();
  EXPECT_EQ(summaryTexts(), (QStringList{u"1"_s, u"2"_s, u"--"_s, u"--"_s, u"41"_s}));
  // The same search as in summaryTexts, so index 3 is the temperature and index 4 the humidity
  // here too. The missing one takes the paler text4, the present one text1.
  const QList<CurrentValueItem*> items = page->electricSummary()->findChildren<CurrentValueItem*>();
  EXPECT_EQ(items[3]->valueText()->options().style.color, PexaThemeFunction::currentTheme().text4);
  EXPECT_EQ(items[4]->valueText()->options().style.color, PexaThemeFunction::currentTheme().text1);
  // A strip without a sensor port shows the three totals only.
  delete page;
  page = nullptr;
  calls.clear();
  enter(strip(4, u"J5Pro"_s));
  // The scripted readings still carry a temperature and a humidity, so it is the model that drops
  // the two sensor items.
  ASSERT_TRUE(vn::test::waitUntil([&] { return summaryTexts().size() == 3; }));
}

TEST_F(PowerboardLayoutTest, ThePortraitToolbarListsTheEntriesOfTheModel) {
  // Has to be set before enter, since the page is built for one orientation.
  portrait = true;
  struct Case {
    QString model;
    QStringList labels;
  };
  // These are the landscape tabs of the same models without "Details": in portrait the cards are
  // the page itself and need no entry.
  for (const Case& c : {Case{u"J5Pro"_s, {u"Electricity"_s}}, Case{u"J6"_s, {u"Electricity log"_s}},
                        Case{u"J9Pro"_s, {u"Electricity"_s, u"Temp/Humidity"_s, u"Log query"_s}}}) {
    SCOPED_TRACE(c.model.toStdString());
    delete page;
    page = nullptr;
    calls.clear();
    enter(strip(4, c.model));
    ASSERT_NE(page->bottomToolbar(), nullptr);
    EXPECT_EQ(page->bottomToolbar()->labels(), c.labels);
    EXPECT_EQ(page->bottomToolbar()->height(), 60);
    EXPECT_EQ(page->tabBar(), nullptr);
  }
  // Offline: no toolbar.
  delete page;
  page = nullptr;
  auto device = strip(4);
  HardwareRuntimeCache::of(device)->online = false;
  enter(device);
  EXPECT_EQ(page->bottomToolbar(), nullptr);
}

TEST_F(PowerboardLayoutTest, TheSensorWarningShowsUntilClosedForThatSerialNumber) {
  electric = PlugElectricInfo{};
  // Empty strings here, where the rounding test has "--": both stand for a sensor that gives no
  // value.
  electric->temperature = QString();
  electric->humidity = QString();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  vn::test::PreferenceStoreScope store(folder.path());
  auto device = strip(4, u"J9Pro"_s);
  device->sn = u"J9PR00007003"_s;
  // The key ends in the serial number set just above, so the two must change together. Deleting it
  // makes the strip one whose warning was never closed.
  vn::test::awaitTask(SafeSharedPreferencesUtils::deleteData(u"pdu_close_temperature_humidity_sensor_tip_J9PR00007003"_s));
  enter(device);
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->tempHumBanner() != nullptr; }));
  auto* banner = qobject_cast<PowerboardTempHumWarningBanner*>(page->tempHumBanner());
  ASSERT_NE(banner, nullptr);
  // The banner can be there before it shows its warning, so this is a second wait and not a plain
  // check.
  ASSERT_TRUE(vn::test::waitUntil([&] { return banner->showsWarning(); }));
  EXPECT_EQ(banner->notice()->firstLine()->options().text, u"Temp/Humidity sensor not connected"_s);
  QWidget* close = banner->notice()->closeButton();
  ASSERT_NE(close, nullptr);
  click(close);
  // Both the widget and the flag that would build it again must be gone, or the next rebuild would
  // bring the banner back.
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->tempHumBanner() == nullptr && !page->showTempHumBanner(); }));
  // The next page of the same strip leaves it away.
  delete page;
  page = nullptr;
  calls.clear();
  enter(device);
  // That something stays away can't be waited for, so the new page gets some event rounds in which
  // to show it wrongly.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(page->tempHumBanner(), nullptr);
}

TEST_F(PowerboardLayoutTest, ClosingTheSensorPageReadsTheReadingsAndAnyOtherOnlyTheCountdowns) {
  enter(strip(4, u"J9Pro"_s));
  struct Case {
    PowerboardStackPageType type;
    bool electricRead;
  };
  for (const Case& c : {Case{PowerboardStackPageType::temperatureHumidity, true},
                        Case{PowerboardStackPageType::hardwareAlarmLog, false}}) {
    SCOPED_TRACE(int(c.type));
    page->showStackPage(c.type);
    advance(400);
    // Cleared once the sub-page is open, so that only the reads made by closing it are counted.
    calls.clear();
    page->_hideStackPage();
    advance(400);
    // One countdown read for each of the four outlets, which both kinds of page cause on closing.
    ASSERT_TRUE(vn::test::waitUntil([&] { return countReads() == 4; })) << calls.join(u", "_s).toStdString();
    // Gives a late electric read time to appear, without which the false case could pass too
    // early.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(calls.contains(u"get_plug_electric"_s), c.electricRead) << calls.join(u", "_s).toStdString();
  }
  // The statistics page's alarm log without an outlet is outlet 0's.
  page->_openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage::alarmLog, std::nullopt);
  EXPECT_EQ(page->alarmLogOutletIndex(), 0);
  EXPECT_EQ(page->shownStackPage(), PowerboardStackPageType::hardwareAlarmLog);
}

TEST_F(PowerboardLayoutTest, TheStatisticsPagesDetailedChartIsThatOutletsAndTheVoltageLogIsThePage) {
  const ScopedChartViewsStub charts;
  enter(strip(4, u"J9Pro"_s));
  page->_openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage::electricDetail, 3);
  advance(400);
  ASSERT_EQ(page->shownStackPage(), PowerboardStackPageType::electricStatisticsChart);
  auto* chart = page->findChild<ElectricStatisticsChartWidget*>();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->chart()->index(), 3);
  // Closes the chart page first, so the voltage log opens from the main page again.
  page->_hideStackPage();
  advance(400);
  page->_openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage::pduVoltageLog, std::nullopt);
  advance(400);
  ASSERT_EQ(page->shownStackPage(), PowerboardStackPageType::pduVoltageLog);
  EXPECT_NE(page->findChild<PduVoltageLogWidget*>(), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>(u"detailSubPagePlaceholder"_s), nullptr);
}

TEST_F(PowerboardLayoutTest, ALongRemarkIsCutWithAnEllipsisInsideItsCard) {
  auto device = strip(4, u"J9Pro"_s);
  // The remarks are keyed by outlet index from 0, so key 1 belongs to cards()[1], the second card.
  device->memos = QMap<qint64, QString>{{1, u"机房一号机柜左侧上方的网络交换机电源适配"_s}};
  enter(device);
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4; }));
  PowerboardOutletCard* card = page->cards()[1];
  auto* remark = card->findChild<vn::kit::KitText*>(u"powerboardOutletRemarkText"_s);
  ASSERT_NE(remark, nullptr);
  // Brought into the card's coordinates, since the remark's own geometry is relative to its
  // parent, while the switch's is compared as the card sees it.
  const QRect inCard(remark->mapTo(card, QPoint(0, 0)), remark->size());
  EXPECT_LE(inCard.right(), card->switchWidget()->geometry().left()) << "the remark runs under the switch";
  EXPECT_TRUE(remark->measure().didExceedMaxLines) << "cut, so drawn with an ellipsis";
}

// The cards and the summary are built anew when a read or a push changes them: where the user had
// scrolled the outlets stays, even when a layout pass lands before the new cards are shown.
TEST_F(PowerboardLayoutTest, ARefreshOfTheCardsOrReadingsKeepsWhereTheOutletsWereScrolled) {
  enter(strip(8, u"J9Pro"_s));
  // The panel built before the status read goes at the next deferred delete.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The guarded pointer turns null if the scroll area is deleted, which is how a rebuilt list is
  // noticed below.
  const QPointer<QScrollArea> scroll = page->findChild<QScrollArea*>(u"powerboardCardsScroll"_s);
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  // Eight outlets must overflow the view by more than 100, or there would be no scroll position to
  // lose.
  ASSERT_TRUE(vn::test::waitUntil([&] { return bar->maximum() > 100; })) << bar->maximum();
  // At the last outlet, where a list that shrinks for a moment by any height loses the place.
  const int scrolled = bar->maximum();
  bar->setValue(scrolled);
  // Runs the queued rebuild, then deletes the old cards, then handles the layout work that their
  // going causes.
  const auto settle = [&] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  // cardsAnew says whether the step must replace the cards. Without that check, a step that
  // changed nothing would keep the scroll position for free.
  struct Step {
    const char* what;
    bool cardsAnew;
    std::function<void()> make;
  };
  qint64 watts = 0;
  const std::vector<Step> steps{
      {"an outlet switched", true, [&] {
         // Toggles, so each round brings a real change: outlet 5 goes on in the first round and
         // off in the second.
         onOutlets = onOutlets.isEmpty() ? QSet<qint64>{5} : QSet<qint64>{};
         detail->setSelectedHardwareOutletStatus(status(8));
       }},
      {"new readings", false, [&] {
         PlugElectricInfo readings;
         // Grows on each call, 40 000 and then 80 000, so no reading equals the one before it.
         readings.power = (watts += 40) * 1000;
         detail->setSelectedHardwareElectricInfo(readings);
       }},
      {"a countdown read", true, [&] {
         countdowns = countdowns.isEmpty() ? QMap<qint64, PlugCntDown>{{1, running(600, 0)}} : QMap<qint64, PlugCntDown>{};
         // A QCoro task starts when it is called and goes on after its Task object is gone, so it
         // needs no await here. The event rounds in settle carry it to its end.
         QCoro::Task<> reading = page->_getPlugCntDowns();
         Q_UNUSED(reading);
       }},
  };
  // Second round: the layout passes run before anything else the rebuild queued, as they do under
  // load when they were asked for before it.
  for (bool layoutFirst : {false, true}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + (layoutFirst ? ", laid out first" : ""));
      const QList<PowerboardOutletCard*> before = page->cards();
      step.make();
      if (layoutFirst) {
        // Delivers layout requests and nothing else. A pass can post a request for the parent
        // above, hence several rounds.
        for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      }
      settle();
      // Must come before bar is read, because the scroll bar dies with its scroll area.
      ASSERT_TRUE(scroll) << "the outlets' list was built anew";
      // A refresh may shorten the list. With a scrolled of 300 and a new maximum of 290, 290 is
      // the right place, still at the last outlet.
      EXPECT_EQ(bar->value(), std::min(scrolled, bar->maximum())) << "of " << bar->maximum();
      ASSERT_EQ(page->cards().size(), 8);
      if (step.cardsAnew) {
        // The old card may already be deleted, so only its address is compared.
        EXPECT_NE(page->cards().first(), before.first()) << "the cards were not built anew";
      }
      for (PowerboardOutletCard* card : page->cards()) EXPECT_TRUE(card->isVisible());
    }
  }
}

}  // namespace
