// The owner's approval page driven through its own buttons on recording services: the countdown,
// the device token and its status notice, the check-and-bind outcomes and the stored key, the
// account-mismatch dialog, and the guards against a second agreement or a back while it runs.

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "credit_qr_fake_services.h"
#include "credit_qr_result_page.h"
#include "dialog/pexa_alert_dialog.h"
#include "l10n.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives a real page on a hand-moved clock, so a minute of countdown takes no real time. Members
// are destroyed in reverse order, which puts the page ahead of the back end, log, clock and locale
// it uses.
class CreditQrResultPageTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override {
    // The page goes while the logger is still installed, so anything it logs on destruction has
    // somewhere to go.
    page.reset();
    VnLogger::setImpl(nullptr);
  }
  // Binds the page to the back end held at this moment. A test that wants a fresh record has to
  // replace `backEnd` before calling this, and the earlier page is destroyed once the new one
  // exists.
  CreditQrResultPage& open(QVariantMap params) {
    page = std::make_unique<CreditQrResultPage>(std::move(params), backEnd->services(backEnd));
    page->resize(800, 600);
    page->show();
    settle();
    return *page;
  }
  static QVariantMap request(const QString& remoteId = u"100000001"_s) {
    return {{u"user_id"_s, u"42"_s}, {u"remote_id"_s, remoteId}, {u"host_name"_s, u"Demo-PC"_s},
            {u"fastcode"_s, u"123456789"_s}, {u"tempory_pwd"_s, u"pw"_s}};
  }
  // One handled event can queue another, as chained coroutines do, so several passes are made. The
  // manual clock does not move here.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // A failed assertion leaves this helper but not the calling test, so the checks after a tap
  // still run.
  void tap(const QString& button) {
    auto* found = page->findChild<PexaButton*>(button);
    ASSERT_NE(found, nullptr) << button.toStdString();
    ASSERT_TRUE(found->isVisible()) << button.toStdString();
    QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
    settle();
  }
  // A missing or hidden label reads as empty text, so comparing with real text also proves that
  // the label is on screen.
  QString labelText(const QString& name) const {
    auto* label = page->findChild<QLabel*>(name);
    return label != nullptr && label->isVisible() ? label->text() : QString();
  }
  QString rejectText() const { return page->findChild<PexaButton*>(u"creditQrRejectButton"_s)->options().text; }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<vn::test::CreditQrFakeBackEnd> backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
  std::unique_ptr<CreditQrResultPage> page;
};

// Follows the deny button from 60 seconds: after 59000 ms it shows 1s, and the next 1000 ms bring
// the timeout. The request then ends without a check having been made, and the page may be closed.
TEST_F(CreditQrResultPageTest, TheRequestCountsDownAndTimesOutAfterSixtySeconds) {
  open(request());
  EXPECT_EQ(labelText(u"creditQrTitle"_s), u"Password-Free Remote Control"_s);
  EXPECT_EQ(labelText(u"creditQrHostName"_s), u"Demo-PC"_s);
  EXPECT_EQ(labelText(u"creditQrRequestTitle"_s), u"Requesting password-free remote control"_s);
  EXPECT_EQ(rejectText(), u"Deny (60s)"_s);
  // The notice went out with the trimmed push token and the request's fields.
  EXPECT_EQ(backEnd->notices, QStringList{u"client-1 token-1 123456789 100000001 pw"_s});
  clock->advance(59000);
  EXPECT_EQ(rejectText(), u"Deny (1s)"_s);
  EXPECT_EQ(page->state(), CreditQrResultState::waiting);
  clock->advance(1000);
  EXPECT_EQ(page->state(), CreditQrResultState::timeout);
  EXPECT_EQ(labelText(u"creditQrTimeoutTitle"_s), u"Timed out. The request has been automatically declined."_s);
  EXPECT_EQ(labelText(u"creditQrTimeoutDevice"_s), u"Requesting controller: Demo-PC"_s);
  EXPECT_EQ(backEnd->checks, 0);
  EXPECT_TRUE(page->mayClose());
}

TEST_F(CreditQrResultPageTest, AgreeingChecksBindsAndStoresTheKeyOnce) {
  // Holds the check open until the clock is moved, which gives the test time to look at the
  // processing state.
  backEnd->checkDelayMs = 10;
  open(request());
  tap(u"creditQrAgreeButton"_s);
  EXPECT_EQ(page->state(), CreditQrResultState::processing);
  // Processing: the buttons give way to the progress ring, back is refused, a second agreement
  // does nothing, and the countdown has stopped.
  EXPECT_FALSE(page->findChild<PexaButton*>(u"creditQrAgreeButton"_s)->isVisible());
  EXPECT_TRUE(page->findChild<QWidget*>(u"creditQrProgress"_s)->isVisible());
  EXPECT_FALSE(page->mayClose());
  // Calls the method directly because the button is hidden by now; the guard has to be in `agree`
  // itself, not just in the button.
  page->agree();
  QTest::mouseClick(page->findChild<QWidget*>(u"creditQrBackButton"_s), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(backEnd->closes, 0);
  // Exactly the delay set above, so the check answers now and the key is stored.
  clock->advance(10);
  settle();
  EXPECT_EQ(page->state(), CreditQrResultState::success);
  EXPECT_EQ(backEnd->checks, 1);
  // The scanned parameters reach the check unchanged.
  EXPECT_EQ(backEnd->checkedParams, request());
  EXPECT_EQ(backEnd->stored, QStringList{u"demo 100000001 key-1"_s});
  EXPECT_EQ(labelText(u"creditQrSuccessTitle"_s), u"Authorization Successful"_s);
  EXPECT_EQ(labelText(u"creditQrSuccessTips"_s), u"Revoke in [Settings-Security-Controller Authorization]"_s);
  // Twice the length of the countdown, so one that was still running would have replaced the
  // success state.
  clock->advance(120000);
  EXPECT_EQ(page->state(), CreditQrResultState::success) << "the stopped countdown still ran";
  tap(u"creditQrSuccessButton"_s);
  EXPECT_EQ(backEnd->closes, 1);
}

// The rows show which text wins. The first code has its own message, which replaces the server's
// text, and the second has one without any text. Code -1 shows the message it came with, and code
// 7 with an empty message falls back to "Unknown error".
TEST_F(CreditQrResultPageTest, CheckFailuresShowTheirMessageAsToastAndBody) {
  struct Case {
    int code;
    QString message;
    QString shown;
  };
  const Case cases[] = {
      {134340642, u"server text"_s, u"Temporary password expired"_s},
      {134340643, {}, u"Failed to bind key"_s},
      {-1, u"Network unreachable"_s, u"Network unreachable"_s},
      {7, {}, u"Unknown error"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A new record per row, so toasts and stored keys from the previous row are not counted again.
    backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
    backEnd->check = CreditQrCheckResult::failure(c.code, c.message);
    open(request());
    tap(u"creditQrAgreeButton"_s);
    EXPECT_EQ(page->state(), CreditQrResultState::failed);
    EXPECT_EQ(backEnd->toasts, QStringList{c.shown});
    EXPECT_EQ(labelText(u"creditQrErrorText"_s), c.shown);
    EXPECT_TRUE(backEnd->stored.isEmpty());
  }
}

// The push token is trimmed before it is judged, so two blanks count as none and the aaid takes
// its place. With neither, the status notice is skipped and agreeing fails before the check is
// called.
TEST_F(CreditQrResultPageTest, TheDeviceTokenFallsBackToTheAaidAndWithoutOneAgreeingFails) {
  backEnd->externalInfo = {{u"pushToken"_s, u"  "_s}, {u"aaid"_s, u"aaid-7"_s}};
  open(request());
  EXPECT_EQ(backEnd->notices, QStringList{u"client-1 aaid-7 123456789 100000001 pw"_s});

  backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
  backEnd->externalInfo = {};
  open(request());
  EXPECT_TRUE(backEnd->notices.isEmpty());
  EXPECT_TRUE(log.contains(u"warning:[credit_qr_result] deviceToken is empty, skip qrcode status notify"_s));
  tap(u"creditQrAgreeButton"_s);
  EXPECT_EQ(page->state(), CreditQrResultState::failed);
  EXPECT_EQ(labelText(u"creditQrErrorText"_s), u"Unknown error"_s);
  EXPECT_EQ(backEnd->checks, 0);
  EXPECT_TRUE(log.contains(
      u"warning:[credit_qr_result] clientId is empty, account context changed, or deviceToken is empty"_s));
}

// A bind that succeeds but whose key cannot be kept on this device ends in "Unknown error".
TEST_F(CreditQrResultPageTest, AKeyThatCannotBeStoredTurnsTheBindIntoAFailure) {
  // An id that is not a number: the notice carries no remote id, and although the check succeeds
  // there is no host to store the key under.
  open(request(u"abc"_s));
  EXPECT_EQ(backEnd->notices, QStringList{u"client-1 token-1 123456789 - pw"_s});
  tap(u"creditQrAgreeButton"_s);
  EXPECT_EQ(page->state(), CreditQrResultState::failed);
  EXPECT_EQ(labelText(u"creditQrErrorText"_s), u"Unknown error"_s);
  EXPECT_TRUE(backEnd->stored.isEmpty());
  EXPECT_TRUE(log.contains(u"warning:[credit_qr_result] remoteId is empty, skip save creditKey"_s));

  // Another account signed in while the request ran: nothing is stored.
  backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
  backEnd->checkDelayMs = 10;
  open(request());
  tap(u"creditQrAgreeButton"_s);
  // Changed after the check has started and before it answers. The page has to compare the account
  // again after the wait, or the key would be stored for the wrong one.
  backEnd->accountName = u"other"_s;
  clock->advance(10);
  settle();
  EXPECT_EQ(page->state(), CreditQrResultState::failed);
  EXPECT_TRUE(backEnd->stored.isEmpty());
  EXPECT_TRUE(log.contains(u"warning:[credit_qr_result] account context changed, skip save creditKey"_s));

  // The store saying no.
  backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
  backEnd->stores = false;
  open(request());
  tap(u"creditQrAgreeButton"_s);
  EXPECT_EQ(page->state(), CreditQrResultState::failed);
  // The store was tried once and refused; unlike in the two cases above, the attempt is on record.
  EXPECT_EQ(backEnd->stored.size(), 1);
}

// Covers a request with a different user id, one with no user id, and finally a signed-out user.
// In the first two the dialog stands in for the whole request: no notice is sent and the state
// stays waiting.
TEST_F(CreditQrResultPageTest, AnotherAccountsRequestShowsOnlyTheMismatchDialog) {
  for (const QVariantMap& params : {QVariantMap{{u"user_id"_s, u"999"_s}, {u"remote_id"_s, u"1"_s}},
                                    QVariantMap{{u"remote_id"_s, u"1"_s}}}) {
    backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
    open(params);
    ASSERT_TRUE(page->showsMismatch());
    auto* dialog = page->findChild<PexaAlertDialog*>(u"creditQrMismatchDialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->options().title, u"Please scan with the same account"_s);
    EXPECT_TRUE(backEnd->notices.isEmpty());
    // No countdown runs behind it.
    clock->advance(61000);
    EXPECT_EQ(page->state(), CreditQrResultState::waiting);
    auto buttons = dialog->findChildren<PexaButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->options().text, u"OK"_s);
    QTest::mouseClick(buttons.first(), Qt::LeftButton, {}, buttons.first()->rect().center());
    settle();
    // The single button hides the dialog and closes the page; the recording service merely counts
    // the close, so the page still exists for the next check.
    EXPECT_EQ(backEnd->closes, 1);
    EXPECT_FALSE(dialog->isVisible());
  }
  // Nobody signed in counts as another account.
  backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
  backEnd->userId.clear();
  open(request());
  EXPECT_TRUE(page->showsMismatch());
}

}  // namespace
