// The electricity cards and rows: the chart box, the value grid's dividers, the group card's gaps
// and the stat row giving way to its label.

#include <QtWidgets/QVBoxLayout>

#include "electric_cards.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts with a shown 360 by 700 root, so child widgets get real geometry and can be
// clicked. The items come without a parent; the list widget they are handed to adopts them, which
// is why findChildren() on that list finds them.
class ElectricCardsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(360, 700);
    showRoot();
  }
  QList<CurrentValueItem*> items(int count) {
    QList<CurrentValueItem*> list;
    for (int i = 0; i < count; ++i) list << new CurrentValueItem(u"Power"_s, QString::number(i) + u" W"_s);
    return list;
  }
};

TEST_F(ElectricCardsTest, InfoListDividersFollowEveryCellButTheLastOfALineAndTheLastItem) {
  struct Case {
    int count;
    QList<bool> dividers;
  };
  // With three cells to a line, a cell has a divider unless it ends its line or is the last item.
  // For five items, index 2 ends the first line and index 4 is last, which leaves dividers after
  // 0, 1 and 3.
  const Case cases[] = {{3, {true, true, false}},
                        {4, {true, true, false, false}},
                        {5, {true, true, false, true, false}},
                        {1, {false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    auto* list = new ElectricInfoListWidget(items(c.count), 3, root());
    list->setGeometry(0, 0, 300, list->heightForWidth(300));
    list->show();
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(list->hasDividerAfter(i), c.dividers[i]) << i;
      EXPECT_EQ(list->divider(i) != nullptr, c.dividers[i]) << i;
      if (list->divider(i)) {
        EXPECT_EQ(list->divider(i)->size(), QSize(1, 22));
      }
    }
    if (c.count >= 4) {
      auto* fourth = list->findChildren<CurrentValueItem*>().at(3);
      EXPECT_EQ(fourth->x(), 0) << "the fourth starts a new line";
      EXPECT_GE(fourth->y(), list->findChildren<CurrentValueItem*>().at(0)->height() + 16);
    }
    // Deleted here so the next case does not share the root with this list.
    delete list;
  }
}

TEST_F(ElectricCardsTest, SectionCardAlwaysGivesItsChartTwoHundredForty) {
  // The chart asks for at least 600 while the card is only 400 high, so neither number can explain
  // a box of 240.
  auto* tall = new QWidget;
  tall->setMinimumHeight(600);
  int taps = 0;
  auto* card = new ElectricSectionCard(u"Weekly"_s, [&taps] { ++taps; }, tall, root());
  card->setGeometry(0, 0, 320, 400);
  card->show();
  EXPECT_EQ(card->childBox()->height(), 240);
  EXPECT_TRUE(card->header()->showDivider());
  click(card->header());
  EXPECT_EQ(taps, 1);
}

TEST_F(ElectricCardsTest, GroupCardPutsFourBetweenNeighboursAndKeepsItsPaddingWhenEmpty) {
  auto* empty = new ElectricProtectionGroupCard({}, root());
  // No rows and no gaps leave just the padding, 8 above and 8 below.
  EXPECT_EQ(empty->sizeHint().height(), 16);
  QList<QWidget*> rows;
  int taps = 0;
  // Empty until the toggle reports, so a callback that never ran differs from one that reported
  // false.
  std::optional<bool> flipped;
  rows << new ElectricProtectionValueRow(u"Over voltage"_s, u"250 V"_s, [&taps] { ++taps; })
       << new ElectricProtectionToggleRow(u"Alarm"_s, false, [&flipped](bool on) { flipped = on; });
  auto* card = new ElectricProtectionGroupCard(rows, root());
  card->setGeometry(0, 0, 320, card->sizeHint().height());
  card->show();
  // Lets the pending layout requests run before positions are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(rows[0]->y(), 8);
  // QRect::bottom() is the last pixel row inside the widget, so the 1 steps just below it and the
  // 4 is the gap.
  EXPECT_EQ(rows[1]->y(), rows[0]->geometry().bottom() + 1 + 4);
  click(rows[0]);
  EXPECT_EQ(taps, 1);
  auto* toggle = static_cast<ElectricProtectionToggleRow*>(rows[1])->toggle();
  click(toggle->switchWidget());
  EXPECT_EQ(flipped, true);
}

TEST_F(ElectricCardsTest, StatRowShowsTheLabelWholeAndCutsALongValue) {
  // The value is far wider than the 200 pixel card, which forces the row to choose which text
  // loses width.
  auto* row = new ElectricOverviewStatRow(u"Today"_s, u"123456789012345678901234567890 kWh of energy used"_s, root());
  auto* card = new ElectricOverviewStatsCard({row}, QMargins(0, 16, 0, 0), root());
  card->setGeometry(0, 0, 200, card->sizeHint().height());
  card->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(row->height(), 32);
  EXPECT_GE(row->labelText()->width(), row->labelText()->sizeHint().width()) << "label whole";
  EXPECT_LT(row->valueText()->width(), row->valueText()->sizeHint().width()) << "value cut";
  EXPECT_EQ(row->valueText()->measure().lineCount, 1);
  // The top margin of 16, then 6 above and 6 below the single row of 32, make 60.
  EXPECT_EQ(card->sizeHint().height(), 16 + 6 + 32 + 6);
}

}  // namespace
