// The filter button, its panel and the date fields, through the real pop-up and calendar, with
// time on the manual clock.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>

#include <gtest/gtest.h>

#include "date_picker_select.h"
#include "device_list_filter_list_widget.h"
#include "device_list_filter_widget.h"
#include "device_list_services_recorder.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "pexa_theme_extension.h"
#include "pop_menu/pexa_pop_menu_instance.h"
#include "pop_menu/pexa_pop_menu_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace filter_panel_test {
namespace {

using device_list_test::RecordingServices;

// Local midnight of the given day. A date picked in the panel comes back as that day at 00:00:00,
// so these values can be compared with it directly.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0, 0)); }

// Opens the real panel from a real button. Tests reach it through open(), act on its cells and
// date fields, and read the outcome from three places: applied and resets for the button's
// callbacks, services for toasts and tracking.
class FilterPanelTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(1280, 800);
    showRoot();
    DeviceListServices::install(services);
  }
  void TearDown() override {
    // The pop-up belongs to a manager reached without the fixture, so it is closed here, while the
    // button its panel came from still exists. The button goes next, before the recorder is taken
    // out and before the base class tears down. It is a child of root() and also held by a
    // unique_ptr, so a root deleted first would lead to a second delete.
    PexaPopMenuMgr::removeEntry();
    button.reset();
    DeviceListServices::install(nullptr);
    KitTest::TearDown();
  }

  // Shows the button, clicks it and steps the clock through the opening delay. The result is null
  // when no panel came up, so callers assert on it before use.
  DeviceListFilterListWidget* open(DeviceListFilters filters = {}, bool active = false) {
    button = std::make_unique<DeviceListFilterWidget>(
        DeviceListFilterWidget::Options{.filters = filters,
                                        .filtersActive = active,
                                        .onApply = [this](const DeviceListFilters& f) { applied.append(f); },
                                        .onReset = [this] { ++resets; }},
        root());
    button->move(900, 400);
    button->show();
    QApplication::processEvents();
    click(button->button());
    // Stops one millisecond short of the delay, then adds the last one: no panel at 199 ms, a
    // panel at 200 ms. The events are processed after each step so that posted work is done before
    // the panel is read.
    advance(DeviceListFilterWidget::kOpenDelayMs - 1);
    QApplication::processEvents();
    EXPECT_EQ(button->panel(), nullptr) << "the panel waits 200 ms";
    advance(1);
    QApplication::processEvents();
    return button->panel();
  }
  bool panelOpen() { return PexaPopMenuMgr::instance().isShowing(); }

  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  std::unique_ptr<DeviceListFilterWidget> button;
  // One entry for each onApply call, so the size tells how often a filter was applied and last()
  // what it was.
  QList<DeviceListFilters> applied;
  int resets = 0;
  // Labels and toasts are compared with English text. As a member the scope is in force before
  // SetUp() and through the whole test.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(FilterPanelTest, TheGlyphIsBlueWhileAFilterIsActive) {
  for (bool active : {false, true}) {
    // The widget lives on the stack under root(), so it is destroyed at the end of each turn and
    // drops out of its parent by itself.
    DeviceListFilterWidget widget({.filtersActive = active}, root());
    EXPECT_EQ(widget.glyphColor(), active ? QColor::fromRgba(0xFF3773F5) : vn::kit::theme(root()).text2);
    EXPECT_EQ(widget.button()->accessibleName(), u"Filter"_s);
    EXPECT_EQ(widget.size(), QSize(32, 32));
  }
}

TEST_F(FilterPanelTest, AnOptionRecordsAndAppliesAtOnceAndASecondTapClearsIt) {
  DeviceListFilterListWidget* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(PexaPopMenuMgr::currentMenuName(), std::optional<QString>(u"deviceListPopMenu"_s));
  EXPECT_EQ(PexaPopMenuMgr::instance().popover().entryWidget()->size(), QSize(302, 386));

  QWidget* online = panel->optionCell(DeviceFilterType::state, 0);
  // The label is read from the cell and not written out, so the tracking text expected below
  // follows whatever the option is called.
  const QString label = online->property("label").toString();
  click(online);
  ASSERT_EQ(applied.size(), 1);
  EXPECT_EQ(applied.last().isOnline, std::optional<bool>(true));
  EXPECT_EQ(services->tracks, QStringList{u"设备列表_筛选|"_s + label + u"|选中"_s});
  EXPECT_TRUE(online->property("selected").toBool());
  EXPECT_TRUE(shows(online, 0xFF3773F5, 8));
  EXPECT_TRUE(shows(online, 0xFFFFFFFF, 8)) << "white text";

  // isOnline has three states: true, false and nullopt for no filter. The second option replaces
  // true with false, and tapping it again gives nullopt. Each change has to reach onApply, or
  // last() would still hold the value before it.
  click(panel->optionCell(DeviceFilterType::state, 1));
  EXPECT_EQ(applied.last().isOnline, std::optional<bool>(false)) << "one option per group";
  click(panel->optionCell(DeviceFilterType::state, 1));
  EXPECT_EQ(applied.last().isOnline, std::nullopt);
  EXPECT_TRUE(services->tracks.last().endsWith(u"|取消"_s));

  click(panel->optionCell(DeviceFilterType::os, 2));
  EXPECT_EQ(applied.last().systemType, std::optional<SystemType>(SystemType::linux));
}

TEST_F(FilterPanelTest, AStartDateAloneOpensTheEndCalendarHalfASecondLaterAndAppliesNothing) {
  DeviceListFilterListWidget* panel = open();
  ASSERT_NE(panel, nullptr);
  click(panel->startField());
  ASSERT_TRUE(panel->startField()->isCalendarOpen());
  EXPECT_EQ(panel->startField()->calendar()->size(), QSize(320, 300));
  // The open range has no end yet, so the pick changes the field's label but applied stays empty.
  panel->startField()->pick(QDate(2026, 3, 5));
  EXPECT_FALSE(panel->startField()->isCalendarOpen()) << "an accepted day closes its calendar";
  EXPECT_EQ(panel->startField()->label(), u"2026-03-05"_s);
  EXPECT_TRUE(applied.isEmpty());
  // The chain to the end calendar is checked on both sides of its limit: still closed at kChainMs
  // - 1, open one millisecond later.
  advance(DeviceListFilterListWidget::kChainMs - 1);
  EXPECT_FALSE(panel->endField()->isCalendarOpen());
  advance(1);
  EXPECT_TRUE(panel->endField()->isCalendarOpen());
  EXPECT_TRUE(panelOpen()) << "touching the calendar keeps the panel";

  // A state option now applies without the half range, which the field still shows.
  click(panel->optionCell(DeviceFilterType::state, 0));
  // A size of one shows that neither the pick nor the opening of the second calendar applied
  // anything. The only call comes from the state option.
  ASSERT_EQ(applied.size(), 1);
  EXPECT_EQ(applied.last().loginTimeStart, std::nullopt);
  EXPECT_EQ(panel->startField()->label(), u"2026-03-05"_s);
}

TEST_F(FilterPanelTest, ARefusedDayToastsKeepsTheFilterAndFallsBackInItsField) {
  DeviceListFilters range;
  range.loginTimeStart = day(2026, 3, 5);
  range.loginTimeEnd = day(2026, 3, 10);
  DeviceListFilterListWidget* panel = open(range, true);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->startField()->label(), u"2026-03-05"_s);

  click(panel->startField());
  // 11 March lies after the end date of 10 March, so the pick is refused and both the value and
  // the label go back to 5 March.
  panel->startField()->pick(QDate(2026, 3, 11));
  EXPECT_EQ(services->toasts, QStringList{u"Start time cannot be later than end time"_s});
  EXPECT_EQ(panel->value().loginTimeStart, range.loginTimeStart);
  EXPECT_EQ(panel->startField()->label(), u"2026-03-05"_s);
  EXPECT_TRUE(panel->startField()->isCalendarOpen()) << "the calendar stays open";
  EXPECT_TRUE(applied.isEmpty());
  // A refused pick leaves its calendar open, so it is closed by hand before the end field gets its
  // turn.
  panel->startField()->closeDatePickerMenu();

  click(panel->endField());
  panel->endField()->pick(QDate(2026, 3, 4));
  EXPECT_EQ(services->toasts.last(), u"End time cannot be earlier than start time"_s);
  EXPECT_EQ(panel->endField()->label(), u"2026-03-10"_s);

  // No new click is needed, as the calendar stayed open after 4 March was refused. 5 March equals
  // the start date, and a range of a single day is valid.
  panel->endField()->pick(QDate(2026, 3, 5));
  ASSERT_EQ(applied.size(), 1) << "equal dates are accepted";
  EXPECT_EQ(applied.last().loginTimeStart, day(2026, 3, 5));
  EXPECT_EQ(applied.last().loginTimeEnd, day(2026, 3, 5)) << "the picked day at 00:00:00";
}

TEST_F(FilterPanelTest, AnEndDateAloneOpensTheStartCalendarOnTheNextTurn) {
  DeviceListFilterListWidget* panel = open();
  ASSERT_NE(panel, nullptr);
  click(panel->endField());
  panel->endField()->pick(QDate(2026, 4, 1));
  EXPECT_FALSE(panel->startField()->isCalendarOpen());
  // Advancing by zero moves no time, so only work that is already due can run. In the other order,
  // start date first, the wait is kChainMs.
  advance(0);
  QApplication::processEvents();
  EXPECT_TRUE(panel->startField()->isCalendarOpen());
  EXPECT_TRUE(applied.isEmpty());
}

TEST_F(FilterPanelTest, ATapOutsideClosesThePanelLaterButNotOneOnAnOpenCalendar) {
  DeviceListFilterListWidget* panel = open();
  ASSERT_NE(panel, nullptr);
  click(panel->startField());
  ASSERT_TRUE(panel->startField()->isCalendarOpen());
  QWidget* calendar = panel->startField()->calendar();
  // The point is the middle of the 320 by 300 calendar. The click raises dateClicked(), and the
  // panel must outlive the closing delay that a tap outside would start.
  click(calendar, QPoint(160, 150));
  EXPECT_TRUE(button->dateClicked());
  advance(DeviceListFilterWidget::kCloseMs);
  QApplication::processEvents();
  EXPECT_TRUE(panelOpen()) << "a tap on the calendar is no tap outside";
  // The flag is down again once the guard time has passed too, so the next tap is judged afresh.
  advance(DeviceListFilterWidget::kGuardMs);
  EXPECT_FALSE(button->dateClicked());

  // A point in the lower left of the root, far from the button at (900, 400). The panel then
  // closes exactly at kCloseMs, not a millisecond sooner.
  click(root(), QPoint(100, 700));
  advance(DeviceListFilterWidget::kCloseMs - 1);
  QApplication::processEvents();
  EXPECT_TRUE(panelOpen());
  advance(1);
  QApplication::processEvents();
  EXPECT_FALSE(panelOpen());
}

TEST_F(FilterPanelTest, ResetCallsTheHandlerAndARefreshShowsThePlaceholders) {
  DeviceListFilters set;
  set.isOnline = true;
  set.loginTimeStart = day(2026, 3, 5);
  set.loginTimeEnd = day(2026, 3, 10);
  DeviceListFilterListWidget* panel = open(set, true);
  ASSERT_NE(panel, nullptr);
  click(panel->resetButton());
  EXPECT_EQ(resets, 1);
  // Reset only reports to the handler, so the test plays the owner and hands back empty filters.
  // The same panel pointer is read afterwards: refresh has to update the open panel in place.
  button->refresh(DeviceListFilters{});
  EXPECT_EQ(panel->startField()->label(), u"Select start time"_s);
  EXPECT_EQ(panel->endField()->label(), u"Select end time"_s);
  EXPECT_FALSE(panel->optionCell(DeviceFilterType::state, 0)->property("selected").toBool());
  EXPECT_EQ(panel->value(), DeviceListFilters{});
}

}  // namespace
}  // namespace filter_panel_test
