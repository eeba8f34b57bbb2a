// A capture box's phone-unlock switch as the session opens its PIN dialog: the session's own
// default shows SetupUnlockPasswordDialog over the session's router and hands back what was typed,
// or nothing when the user cancels.

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "button/pexa_button.h"
#include "input/pexa_input.h"
#include "remote_desktop_vm_services.h"
#include "routed_kit_test.h"
#include "setup_input.h"
#include "setup_unlock_password_dialog.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Asks through the session's service object and not the dialog class, so what is under test is the
// link between the two.
class LockPinSessionTest : public vn::kit::test::RoutedKitTest {
 protected:
  // Null is installed so that the service's own default answers, not a replacement.
  void SetUp() override {
    RoutedKitTest::SetUp();
    RemoteDesktopVMServices::install(nullptr);
    showAt({900, 600});
  }
  // The outer optional is set once the dialog has answered, the inner one holds the PIN if there
  // was one. The lambda takes its values as parameters, as its closure is gone before the dialog
  // closes.
  std::shared_ptr<std::optional<std::optional<QString>>> ask(const QString& initial) {
    auto result = std::make_shared<std::optional<std::optional<QString>>>();
    [](QWidget* context, QString text, std::shared_ptr<std::optional<std::optional<QString>>> into) -> QCoro::Task<> {
      QCoro::Task<std::optional<QString>> asking =
          RemoteDesktopVMServices::instance().showKvmUnlockPhoneDialog(context, text);
      *into = co_await std::move(asking);
    }(router, initial, result);
    QCoreApplication::processEvents();
    return result;
  }
  SetupUnlockPasswordDialog* dialog() const { return root()->findChild<SetupUnlockPasswordDialog*>(); }
};

TEST_F(LockPinSessionTest, TheSessionsDialogReturnsTheTypedPinAndNothingOnCancel) {
  auto result = ask(u"1234"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 2000));
  QLineEdit* edit = dialog()->input()->field()->lineEdit();
  edit->setFocus();
  // The field starts with 1234; unless that is selected and deleted, the new digits would join it
  // instead of replacing it.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, u"5678"_s);
  click(dialog()->confirmButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return result->has_value(); }, 2000));
  EXPECT_EQ(**result, std::optional<QString>(u"5678"_s));

  passLock();
  // Replaces the finished result with a new, unset one, so the wait below cannot be satisfied by
  // the first answer.
  result = ask(QString());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 2000));
  click(dialog()->cancelButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return result->has_value(); }, 2000));
  // The await has ended, yet there is no PIN: this is how the session sees a cancel.
  EXPECT_FALSE(result->value().has_value());
}

}  // namespace
