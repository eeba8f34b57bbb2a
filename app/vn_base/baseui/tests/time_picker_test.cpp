// The time range picker driven through its real widgets: taps on the field's halves open the one
// selector in the root router's overlay, taps in its columns and buttons report back; the clock
// is the time seam.

#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <optional>

#include "button/pexa_button.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "test_root_router.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "time_picker/pexa_time_range_picker.h"
#include "time_picker/pexa_time_selector.h"
#include "time_picker/time_picker_list.h"
#include "time_picker/time_picker_list_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::TestRootRouter;

void PrintTo(const TimeValue& value, std::ostream* out) {
  auto part = [](const std::optional<int>& entry) { return entry ? std::to_string(*entry) : std::string("null"); };
  *out << "[" << part(value[0]) << ", " << part(value[1]) << "]";
}

namespace {

constexpr TimeValue kNone{};

class TimePickerTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(500, 700);
    router = std::make_unique<TestRootRouter>(root());
    makePicker({});
    showRoot();
  }
  void TearDown() override {
    PexaTimePickerManage::dismiss();
    flush();
    picker = nullptr;
    router.reset();
    KitTest::TearDown();
  }

  void makePicker(PexaTimeRangePicker::Verify verify, int top = 400) {
    delete picker;
    picker = new PexaTimeRangePicker({.verifyCallback = std::move(verify),
                                      .startPlaceholder = u"Start"_s,
                                      .endPlaceholder = u"End"_s,
                                      .thisMomentText = u"Now"_s,
                                      .confirmText = u"OK"_s},
                                     router->content());
    picker->setGeometry(100, top, 260, PexaTimeRangePicker::kHeight);
    picker->show();
  }
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The open selector; none when closed.
  static PexaTimeSelector* selector() {
    vn::kit::OverlayEntry* entry = PexaTimePickerManage::overlayEntry();
    return entry != nullptr ? qobject_cast<PexaTimeSelector*>(entry->widget()) : nullptr;
  }
  // Selectors still shown in the window (removed ones hide at once).
  int shownSelectors() const {
    int count = 0;
    for (PexaTimeSelector* s : root()->findChildren<PexaTimeSelector*>()) count += s->isVisible() ? 1 : 0;
    return count;
  }
  void openStart() { click(picker->startHalf()); }
  void openEnd() { click(picker->endHalf()); }
  static void tapRow(TimePickerList* list, int number) {
    TimePickerListItem* item = list->items().at(number);
    list->ensureWidgetVisible(item);
    click(item);
  }
  static QList<int> selectedRows(TimePickerList* list) {
    QList<int> rows;
    for (int i = 0; i < list->items().size(); ++i) {
      if (list->items()[i]->options().selected) rows << i;
    }
    return rows;
  }
  void confirm() { click(selector()->confirmButton()); }

  std::unique_ptr<TestRootRouter> router;
  PexaTimeRangePicker* picker = nullptr;
};

TEST_F(TimePickerTest, AFreshPickerReportsTwoNullsAndKeepsItsPlaceholder) {
  std::optional<TimeRange> asked;
  makePicker([&](const TimeRange& candidate, bool isStart) {
    EXPECT_TRUE(isStart);
    asked = candidate;
    return true;
  });
  openStart();
  ASSERT_NE(selector(), nullptr);
  EXPECT_TRUE(selectedRows(selector()->hourList()).isEmpty());
  EXPECT_TRUE(selectedRows(selector()->minuteList()).isEmpty());
  confirm();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->start, kNone);
  EXPECT_EQ(picker->startValues(), kNone);
  EXPECT_EQ(picker->startTimeStr(), u"Start"_s);
  EXPECT_EQ(selector(), nullptr) << "the popup closes before the result is reported";
}

TEST_F(TimePickerTest, ChosenRowsAreReportedAsTheyAreAndAHalfValueKeepsThePlaceholder) {
  openStart();
  tapRow(selector()->hourList(), 7);
  EXPECT_EQ(selectedRows(selector()->hourList()), QList<int>{7}) << "a tap highlights and reports nothing yet";
  EXPECT_EQ(picker->startValues(), kNone);
  confirm();
  EXPECT_EQ(picker->startValues(), (TimeValue{7, std::nullopt}));
  EXPECT_EQ(picker->startTimeStr(), u"Start"_s);

  openEnd();
  tapRow(selector()->hourList(), 8);
  tapRow(selector()->minuteList(), 30);
  confirm();
  EXPECT_EQ(picker->endTimeStr(), u"08:30"_s);
  EXPECT_EQ(picker->getValues(), (TimeRange{{7, std::nullopt}, {8, 30}}));

  // Reopened, 08 and 30 are highlighted and a plain confirm reports them again.
  openEnd();
  EXPECT_EQ(selectedRows(selector()->hourList()), QList<int>{8});
  EXPECT_EQ(selectedRows(selector()->minuteList()), QList<int>{30});
  const TimePickerListItem* row = selector()->hourList()->items()[8];
  EXPECT_RGB(picture(const_cast<TimePickerListItem*>(row)).pixel(row->rowRect().left() + 2, row->rowRect().center().y()),
             vn::kit::theme(row).bg3.rgb());
  confirm();
  EXPECT_EQ(picker->endValues(), (TimeValue{8, 30}));
}

TEST_F(TimePickerTest, ThisMomentReportsTheLocalTimeAtOnce) {
  time->setNowMs(QDateTime(QDate(2026, 3, 14), QTime(21, 7, 42)).toMSecsSinceEpoch());
  openStart();
  click(selector()->thisMomentButton());
  EXPECT_EQ(selector(), nullptr);
  EXPECT_EQ(picker->startValues(), (TimeValue{21, 7}));
  EXPECT_EQ(picker->startTimeStr(), u"21:07"_s);
}

TEST_F(TimePickerTest, ARefusedChangeKeepsTheValueAndStillClosesThePopup) {
  QList<std::pair<TimeRange, bool>> asked;
  bool accept = true;
  makePicker([&](const TimeRange& candidate, bool isStart) {
    asked.append({candidate, isStart});
    return accept;
  });
  openStart();
  tapRow(selector()->hourList(), 9);
  tapRow(selector()->minuteList(), 5);
  confirm();
  ASSERT_EQ(picker->startTimeStr(), u"09:05"_s);

  accept = false;
  openEnd();
  tapRow(selector()->hourList(), 6);
  tapRow(selector()->minuteList(), 0);
  confirm();
  EXPECT_EQ(selector(), nullptr);
  EXPECT_EQ(picker->endValues(), kNone);
  EXPECT_EQ(picker->endTimeStr(), u"End"_s);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[1].first, (TimeRange{{9, 5}, {6, 0}})) << "the end candidate carries the kept start";
  EXPECT_FALSE(asked[1].second);
}

TEST_F(TimePickerTest, ThePopupOpensAboveFromTop274AndBelowUnder) {
  struct Case {
    int top;
    int popupTop;
  };
  for (const Case& c : {Case{274, 0}, Case{273, 273 + PexaTimeRangePicker::kHeight + 10}, Case{500, 226}}) {
    SCOPED_TRACE(c.top);
    picker->move(100, c.top);
    openStart();
    ASSERT_NE(selector(), nullptr);
    const QRect half(picker->startHalf()->mapTo(root(), QPoint(0, 0)), picker->startHalf()->size());
    const QRect popup(selector()->mapTo(root(), QPoint(0, 0)), selector()->size());
    EXPECT_EQ(popup.size(), QSize(128, 264));
    EXPECT_EQ(popup.top(), c.popupTop);
    EXPECT_NEAR(popup.left() + 64, half.left() + half.width() / 2.0, 1) << "centred on the half";
    PexaTimePickerManage::dismiss();
  }
}

TEST_F(TimePickerTest, ColumnsListEveryHourAndMinuteWithTwoDigits) {
  openStart();
  auto texts = [](TimePickerList* list) {
    QStringList all;
    for (const TimePickerListItem* item : list->items()) all << item->options().text;
    return all;
  };
  const QStringList hours = texts(selector()->hourList());
  const QStringList minutes = texts(selector()->minuteList());
  ASSERT_EQ(hours.size(), 24);
  ASSERT_EQ(minutes.size(), 60);
  EXPECT_EQ(hours.first(), u"00"_s);
  EXPECT_EQ(hours[9], u"09"_s);
  EXPECT_EQ(hours.last(), u"23"_s);
  EXPECT_EQ(minutes[10], u"10"_s);
  EXPECT_EQ(minutes.last(), u"59"_s);
  EXPECT_EQ(selector()->hourList()->items()[0]->height(), 32);
}

// Tools that read the window from outside (assistive ones, end-to-end tests) find every part by
// what it shows: the halves by their text, the rows by their number, the bar's buttons by title.
TEST_F(TimePickerTest, EveryPartIsNamedByWhatItShows) {
  EXPECT_EQ(picker->startHalf()->accessibleName(), u"Start"_s);
  EXPECT_EQ(picker->endHalf()->accessibleName(), u"End"_s);
  EXPECT_EQ(picker->startHalf()->accessibleDescription(), u"Start"_s);
  EXPECT_EQ(picker->endHalf()->accessibleDescription(), u"End"_s);

  openStart();
  ASSERT_NE(selector(), nullptr);
  EXPECT_EQ(selector()->thisMomentButton()->accessibleName(), u"Now"_s);
  EXPECT_EQ(selector()->confirmButton()->accessibleName(), u"OK"_s);
  for (TimePickerList* list : {selector()->hourList(), selector()->minuteList()}) {
    for (int number = 0; number < list->items().size(); ++number) {
      ASSERT_EQ(list->items()[number]->accessibleName(), TimePickerList::addZero(number));
    }
  }
  tapRow(selector()->hourList(), 8);
  tapRow(selector()->minuteList(), 30);
  EXPECT_EQ(selector()->hourList()->items()[8]->accessibleName(), u"08"_s) << "a tap keeps the row's name";
  confirm();
  EXPECT_EQ(picker->startHalf()->accessibleName(), u"08:30"_s);
  EXPECT_EQ(picker->endHalf()->accessibleName(), u"End"_s);

  // A refused pick keeps the name; new texts rename a half still without its value.
  makePicker([](const TimeRange&, bool) { return false; });
  openEnd();
  tapRow(selector()->hourList(), 9);
  tapRow(selector()->minuteList(), 0);
  confirm();
  EXPECT_EQ(picker->endHalf()->accessibleName(), u"End"_s);
  picker->setOptions({.startPlaceholder = u"From"_s, .endPlaceholder = u"To"_s});
  EXPECT_EQ(picker->startHalf()->accessibleName(), u"From"_s);
  EXPECT_EQ(picker->endHalf()->accessibleName(), u"To"_s);
  EXPECT_EQ(picker->endHalf()->accessibleDescription(), u"To"_s);
}

TEST_F(TimePickerTest, OnePopupAtATimeAndOnlyAPressOutsideClosesIt) {
  PexaTimePickerManage::refresh();
  PexaTimePickerManage::dismiss();
  EXPECT_EQ(PexaTimePickerManage::overlayEntry(), nullptr) << "nothing open: nothing happens";

  openStart();
  openEnd();
  PexaTimePickerManage::create(*PexaTimePickerManage::manageOptions());
  EXPECT_EQ(shownSelectors(), 1);

  // Refresh follows the anchor to its new place.
  picker->move(100, 300);
  PexaTimePickerManage::refresh();
  ASSERT_NE(selector(), nullptr);
  EXPECT_EQ(selector()->mapTo(root(), QPoint(0, 0)).y(), 300 - 274);
  EXPECT_EQ(shownSelectors(), 1);

  // A press in the popup keeps it, a press elsewhere closes it.
  press(selector(), QPoint(64, 8));
  release(selector(), QPoint(64, 8));
  EXPECT_NE(selector(), nullptr);
  QTest::mouseClick(router->content(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(selector(), nullptr);
  flush();
  EXPECT_EQ(shownSelectors(), 0);
}

TEST_F(TimePickerTest, RowsLightUpUnderThePointer) {
  openStart();
  TimePickerListItem* row = selector()->hourList()->items()[3];
  const QPoint inside(row->rowRect().left() + 2, row->rowRect().center().y());
  EXPECT_FALSE(vn::kit::test::near(picture(row).pixel(inside), vn::kit::theme(row).bg3.rgb()));
  hover(row, inside);
  EXPECT_TRUE(row->hovered());
  EXPECT_RGB(picture(row).pixel(inside), vn::kit::theme(row).bg3.rgb());
  unhover(row);
  EXPECT_FALSE(row->hovered());
}

}  // namespace
