// The hour-and-minute picker through its columns: the never row, clamping, clicks, the 60 ms
// wheel gap and drags that commit only when they end.

#include <QtTest/QTest>

#include "count_down_widget.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CountDownWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(320, 260);
    showRoot();
  }
  CountDownWidget* open(int hour, int minute, bool never) {
    auto* picker = new CountDownWidget({.initialHour = hour,
                                        .initialMinute = minute,
                                        .includeNeverOption = never,
                                        .neverLabel = {},
                                        .onChanged = [this](int h, int m) { reports << std::pair{h, m}; },
                                        .textColor = std::nullopt,
                                        .hourUnitLabel = std::nullopt,
                                        .minuteUnitLabel = std::nullopt},
                                       root());
    picker->setGeometry(0, 0, 320, 220);
    picker->show();
    EXPECT_TRUE(vn::test::waitUntil([picker] { return !picker->isInitializing(); }));
    return picker;
  }
  static void tapRow(CountDownColumn* column, int row) {
    QTest::mouseClick(column, Qt::LeftButton, {}, column->rowRect(row).center());
  }
  static void notch(CountDownColumn* column, int angle) {
    QWheelEvent event(QPointF(column->rect().center()), column->mapToGlobal(QPointF(column->rect().center())),
                      QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(column, &event);
  }
  LocalizationScope english{vn::l10n::Locale(u"en")};
  QList<std::pair<int, int>> reports;
};

TEST_F(CountDownWidgetTest, OpeningValuesAreClampedAndReportedOnce) {
  struct Case {
    int hour, minute;
    bool never;
    std::pair<int, int> value;
    int hourRow, minuteRow;
  };
  const Case cases[] = {{0, 0, true, {0, 0}, 0, 0},   {27, 75, false, {23, 59}, 23, 59},
                        {27, 75, true, {23, 59}, 23, 60}, {1, 5, false, {1, 5}, 1, 5},
                        {-3, -1, false, {0, 0}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour * 100 + c.minute);
    reports.clear();
    CountDownWidget* picker = open(c.hour, c.minute, c.never);
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{c.value}));
    EXPECT_EQ(picker->hourColumn()->visualRow(), c.hourRow);
    EXPECT_EQ(picker->minuteColumn()->visualRow(), c.minuteRow);
    EXPECT_EQ(picker->minuteColumn()->middleRow(), c.minuteRow) << "jumped to the row";
    delete picker;
  }
}

TEST_F(CountDownWidgetTest, NeverIsTheFirstMinuteRowAndHoldsTheHourAtZero) {
  CountDownWidget* picker = open(0, 0, true);
  EXPECT_TRUE(picker->neverSelected());
  EXPECT_EQ(picker->minuteColumn()->labels().first(), u"Never"_s);
  reports.clear();
  tapRow(picker->hourColumn(), 5);
  EXPECT_EQ(picker->hourColumn()->middleRow(), 0) << "the hour cannot move before a minute";
  EXPECT_EQ(reports.last(), std::pair(0, 0));

  tapRow(picker->minuteColumn(), 31);
  EXPECT_EQ(reports.last(), std::pair(0, 30));
  tapRow(picker->hourColumn(), 2);
  EXPECT_EQ(reports.last(), std::pair(2, 30));
  picker->minuteColumn()->jumpTo(0);
  tapRow(picker->minuteColumn(), 0);
  EXPECT_EQ(reports.last(), std::pair(0, 0));
  EXPECT_EQ(picker->hourColumn()->middleRow(), 0) << "choosing never moves the hours back to 00";
}

TEST_F(CountDownWidgetTest, WheelNotchesCloserThanSixtyMsAreDropped) {
  CountDownWidget* picker = open(1, 5, false);
  reports.clear();
  notch(picker->minuteColumn(), -120);  // towards the user: the next row
  advance(40);
  notch(picker->minuteColumn(), -120);
  advance(20);
  notch(picker->minuteColumn(), -120);
  advance(40);
  EXPECT_EQ(picker->minuteColumn()->middleRow(), 7) << "two of three notches within 100 ms";
  EXPECT_EQ(reports.last(), std::pair(1, 7));
  advance(100);
  notch(picker->hourColumn(), 120);
  EXPECT_EQ(reports.last(), std::pair(0, 7));
  advance(100);
  notch(picker->hourColumn(), 120);
  EXPECT_EQ(picker->hourColumn()->middleRow(), 0) << "nothing above 00";
}

TEST_F(CountDownWidgetTest, ADragHighlightsRowsAndCommitsWhenItEnds) {
  CountDownWidget* picker = open(1, 5, false);
  reports.clear();
  CountDownColumn* minutes = picker->minuteColumn();
  const QPoint start = minutes->rect().center();
  QTest::mousePress(minutes, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 5; ++step) QTest::mouseMove(minutes, start - QPoint(0, step * 20));
  EXPECT_EQ(minutes->visualRow(), 7) << "100 up is two rows and a bit";
  EXPECT_TRUE(reports.isEmpty()) << "nothing reported while dragging";
  QTest::mouseRelease(minutes, Qt::LeftButton, {}, start - QPoint(0, 100));
  EXPECT_EQ(minutes->offset(), 7.0 * CountDownColumn::kRowHeight) << "snapped to the row";
  EXPECT_EQ(reports, (QList<std::pair<int, int>>{{1, 7}}));
}

}  // namespace
