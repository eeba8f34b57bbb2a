// The notice of a failed binding of this PC, through the real root router and alert card.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "dialog/unified_alert_dialog.h"
#include "local_host_add_failed_un_online.h"
#include "process_dialog.h"
#include "root_dialog_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class ProcessDialogTest : public RootDialogFixture {};

TEST_F(ProcessDialogTest, ASuccessfulBindingShowsNothing) {
  // The outcome is either an int code or a bool. Here it is the bool true, the one outcome in
  // these tests that leaves both the screen and the toast empty.
  ProcessDialog::showAddHostFailed(true);
  passLock();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(toastText().isEmpty());
}

TEST_F(ProcessDialogTest, NotOnlineShowsTheWideOfflineDialogWhoseRejoinClosesIt) {
  ProcessDialog::showAddHostFailed(-2);
  passLock();
  ASSERT_EQ(openDialogs().size(), 1);
  const PexaAlertDialog::Options& shown = alert()->options();
  EXPECT_EQ(shown.title, u"Unattended mode not enabled"_s);
  EXPECT_EQ(shown.content,
            u"Possible reasons:\n1. Device limit reached (100), delete unused devices\n2. Poor network, please retry"_s);
  EXPECT_EQ(shown.sureText, u"Rejoin"_s);
  EXPECT_EQ(shown.width, 640.0);
  // The options hold the requested width, the card rectangle the width after layout. Checking both
  // shows that the request reached the screen.
  EXPECT_EQ(alert()->cardRect().width(), 640);
  EXPECT_TRUE(shown.showCloseButton);
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->cancelButton(), nullptr) << "one button only";
  pressSure();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(toastText().isEmpty());
}

TEST_F(ProcessDialogTest, OtherCodesAndAFalseFlagToastTheFailureAndLogTheCode) {
  struct Row {
    std::variant<int, bool> outcome;
    QString logged;
  };
  // The bool false carries no code of its own and is expected in the log as -1, the same as the
  // int -1.
  const QList<Row> rows = {{1001, u"code: 1001"_s}, {-1, u"code: -1"_s}, {false, u"code: -1"_s}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.logged.toStdString());
    ProcessDialog::showAddHostFailed(row.outcome);
    passLock();
    EXPECT_TRUE(openDialogs().isEmpty());
    EXPECT_EQ(toastText(), u"Failed"_s);
    EXPECT_TRUE(log.contains(u"[process_dialog] [showAddHostFailed] binding failed, "_s + row.logged));
  }
}

TEST_F(ProcessDialogTest, AScreenOwnDialogTakesItsTextAndRunsEachActionAfterClosing) {
  for (const bool rejoin : {true, false}) {
    SCOPED_TRACE(rejoin);
    QStringList calls;
    // Starts as true so that a callback that never runs fails the check below instead of passing
    // it.
    bool openWhenCalled = true;
    // Builds a callback that notes its name and whether the dialog was still up at that moment.
    // The name is captured by value because the parameter is gone once record returns; the other
    // captures refer to locals that outlive the button press.
    auto record = [&](const QString& name) {
      return [&, name] {
        // The dialog counts as open only if it is listed, visible and still has a page on the
        // stack. The root page alone makes the size 1, hence the comparison with 1.
        openWhenCalled = !openDialogs().isEmpty() && openDialogs().last()->isVisible() &&
                         delegate->getPages().size() > 1;
        calls << name;
      };
    };
    LocalHostAddFailedUnOnline::show(delegate->context(), {.rejoinCallback = record(u"rejoin"_s),
                                              .closeCallback = record(u"close"_s),
                                              .content = u"Own reason"_s});
    passLock();
    ASSERT_EQ(openDialogs().size(), 1);
    EXPECT_EQ(alert()->options().content, u"Own reason"_s);
    if (rejoin) {
      pressSure();
    } else {
      pressClose();
    }
    // Comparing the whole list also proves that the other callback did not run and that the
    // pressed one ran once.
    EXPECT_EQ(calls, QStringList{rejoin ? u"rejoin"_s : u"close"_s});
    EXPECT_FALSE(openWhenCalled) << "the dialog closes before the follow-up runs";
    EXPECT_TRUE(openDialogs().isEmpty());
  }
}

}  // namespace
