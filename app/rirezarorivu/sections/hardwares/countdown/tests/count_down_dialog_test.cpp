// The countdown dialog on the real root router and alert card.

#include <QtTest/QTest>

#include "count_down_dialog.h"
#include "count_down_widget.h"
#include "root_dialog_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CountDownDialogTest : public RootDialogFixture {
 protected:
  CountDownWidget* picker() const {
    PexaAlertDialog* dialog = alert();
    return dialog ? dialog->findChild<CountDownWidget*>() : nullptr;
  }
  void openDialog(bool never, int hour, int minute) {
    task.emplace(CountDownDialog::show(delegate->context(), [this](int h, int m) { confirmed << std::pair{h, m}; }, never, hour,
                                       minute));
    router_test::settle();
    passLock();
    ASSERT_NE(picker(), nullptr);
    ASSERT_TRUE(vn::test::waitUntil([this] { return !picker()->isInitializing(); }));
  }
  std::optional<QCoro::Task<>> task;
  QList<std::pair<int, int>> confirmed;
};

TEST_F(CountDownDialogTest, ConfirmingUntouchedGivesTheClampedOpeningValues) {
  openDialog(false, 27, 75);
  EXPECT_EQ(alert()->findChildren<vn::kit::KitText*>().first()->options().text, u"Set the countdown"_s);
  pressSure();
  EXPECT_EQ(confirmed, (QList<std::pair<int, int>>{{23, 59}}));
  EXPECT_TRUE(vn::test::waitUntil([this] { return task->isReady(); }));
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(CountDownDialogTest, ThePickedValueIsConfirmedAndCancelConfirmsNothing) {
  openDialog(true, 0, 0);
  CountDownColumn* minutes = picker()->minuteColumn();
  QTest::mouseClick(minutes, Qt::LeftButton, {}, minutes->rowRect(6).center());
  CountDownColumn* hours = picker()->hourColumn();
  QTest::mouseClick(hours, Qt::LeftButton, {}, hours->rowRect(1).center());
  pressSure();
  EXPECT_EQ(confirmed, (QList<std::pair<int, int>>{{1, 5}}));

  openDialog(true, 2, 0);
  pressCancel();
  EXPECT_EQ(confirmed.size(), 1);
  EXPECT_EQ(alert(), nullptr);
}

}  // namespace
