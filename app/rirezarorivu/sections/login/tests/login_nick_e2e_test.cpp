// The nickname dialog's save through the sign-in view model and the real account manager, answered
// by the stand-in back end.
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "account_mgr_fixture.h"
#include "k_color.h"
#include "localization_scope.h"
#include "login_services.h"
#include "login_view_model.h"
#include "set_nick_name_dialog.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds one signed-in account per test and drives a real dialog with key and mouse events.
// `closes` and the dialog's error flag are the two outcomes a test can tell apart.
class LoginNickTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    LoginServices::reset();
    model = std::make_unique<LoginViewModel>();
    // A failure here ends SetUp and the test body is skipped, so the account dereferenced on the
    // next line is there.
    ASSERT_TRUE(signIn());
    userPath = u"/users/"_s + mgr().currentAccount()->userid();
  }
  void TearDown() override {
    model.reset();
    LoginServices::reset();
    AccountMgrTest::TearDown();
  }

  // Opens the dialog on the account's nick, types `typed` over it and saves.
  std::unique_ptr<SetNickNameDialog> save(const QString& typed) {
    SetNickNameDialog::Options options;
    options.nickName = mgr().currentAccount()->nick();
    // The callback captures the fixture and counts instead of setting a flag, so closing twice
    // would show as 2.
    options.onClose = [this] { ++closes; };
    auto dialog = std::make_unique<SetNickNameDialog>(std::move(options));
    dialog->show();
    // Waits until the field holds text, so that selectAll has something to select and the typed
    // keys replace the old nick instead of joining it.
    vn::test::waitUntil([&] { return !dialog->input()->text().isEmpty(); }, 2000);
    dialog->input()->selectAll();
    QTest::keyClicks(dialog->input(), typed);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // Either outcome ends the wait. The result is dropped, so after a timeout the caller's own
    // expectations report what is missing.
    vn::test::waitUntil([&] { return closes > 0 || dialog->hasError(); }, 5000);
    return dialog;
  }
  // Reads the latest request to the account's path. Its body is recorded as text and parsed again
  // here; with no request the result is empty.
  QString sentNick() const {
    const QList<QJsonObject> sent = requestsTo(userPath);
    if (sent.isEmpty()) return {};
    const QJsonObject body = QJsonDocument::fromJson(sent.last().value(u"body"_s).toString().toUtf8()).object();
    return body.value(u"nick"_s).toString();
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::unique_ptr<LoginViewModel> model;
  QString userPath;
  int closes = 0;
};

TEST_F(LoginNickTest, ANickTheBackEndRefusesKeepsTheDialogOpenWithTheRedError) {
  standin().script({{u"path"_s, userPath}, {u"status"_s, 400}, {u"body"_s, u"{\"error\":\"nick/sensitive\"}"_s}});
  auto dialog = save(u"  bad word  "_s);
  // Only the outer spaces go: "  bad word  " is sent as "bad word", with the inner one kept.
  EXPECT_EQ(sentNick(), u"bad word"_s);
  ASSERT_TRUE(dialog->hasError());
  EXPECT_EQ(closes, 0);
  ASSERT_TRUE(dialog->errorLabel()->isVisible());
  EXPECT_EQ(dialog->errorLabel()->text(), u"Failed to update nickname, may contain sensitive words"_s);
  EXPECT_EQ(dialog->errorLabel()->palette().color(QPalette::WindowText), QColor::fromRgba(KColor::kRed));
  EXPECT_EQ(mgr().currentAccount()->nick(), u"nick-a"_s);
}

TEST_F(LoginNickTest, AnAcceptedNickIsSentTrimmedAndClosesTheDialog) {
  auto dialog = save(u"  n  "_s);
  EXPECT_EQ(sentNick(), u"n"_s);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(dialog->errorLabel()->isVisible());
  // The local account takes the trimmed nick too, where the refused save above left "nick-a" in
  // place.
  EXPECT_EQ(mgr().currentAccount()->nick(), u"n"_s);
}

}  // namespace
