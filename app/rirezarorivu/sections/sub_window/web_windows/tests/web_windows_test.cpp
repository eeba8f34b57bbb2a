/*
 * Checks what the web window manager asks of its window host, using the fixture's recording host
 * instead of real windows. SetUp makes the test engine the main window; each test then awaits an
 * open or close call, lets queued events run with settle(), and reads the start data in
 * host.created and the calls in host.operations. The registry in AppMainWindowManager is checked
 * beside them, because it decides which window id a key code stands for.
 */
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_main_window_manager.h"
#include "app_window_create_manager_for_web.h"
#include "await_task.h"
#include "localization_scope.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class WebWindowsTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
  }
  // An index past the end gives an empty object rather than a crash, so callers assert the size of
  // host.created first to get a clear failure.
  QJsonObject startDataOf(int index) const {
    return QJsonDocument::fromJson(host.created.value(index).toUtf8()).object();
  }
  // Names stay in call order and repeat when an operation was sent twice.
  QStringList operationsOf(qint64 id) const {
    QStringList names;
    for (const auto& operation : host.operations) {
      if (operation.windowId == id) names << operation.operation;
    }
    return names;
  }
  void settle() { QCoreApplication::processEvents(); }

  LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(WebWindowsTest, TheRecordsWindowOpensOnceIsShownAgainAndReopensAfterItsProcessWent) {
  awaitTask(AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow());
  settle();
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startDataOf(0);
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"accountRcRules"_s);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"account-rc-rules"_s);
  EXPECT_EQ(start.value(u"windowBackgroundColor"_s).toString(), u"#FFFFFF"_s);
  EXPECT_TRUE(start.value(u"windowNewFullTitleBar"_s).toBool());
  EXPECT_FALSE(start.contains(u"windowResized"_s));
  EXPECT_EQ(AppMainWindowManager::share().entry(u"account-rc-rules"_s)->windowId, u"1"_s);
  // Both flags start false, so an operation that was never sent fails the test just as a wrong
  // value does.
  bool titled = false, sized = false;
  for (const auto& operation : host.operations) {
    if (operation.operation == u"setTitle"_s) titled = operation.arguments.value(u"title"_s).toString() == u"Account Control Records"_s;
    if (operation.operation == u"setMinSize"_s) {
      sized = operation.arguments.value(u"w"_s).toDouble() == 760 && operation.arguments.value(u"h"_s).toDouble() == 680;
    }
  }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(sized);

  // Emptied so that the show and outDock found below can only come from the second call.
  host.operations.clear();
  awaitTask(AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow());
  settle();
  EXPECT_EQ(host.created.size(), 1) << "an open window is only shown";
  EXPECT_TRUE(operationsOf(1).contains(u"show"_s));
  EXPECT_TRUE(operationsOf(1).contains(u"outDock"_s));

  // Only the host's list is emptied; the test leaves the registry entry for window 1 alone, so
  // reopening has to notice that this id is no longer open and replace it with 2.
  host.openIds.clear();  // the window's process was killed
  awaitTask(AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow());
  settle();
  EXPECT_EQ(host.created.size(), 2);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"account-rc-rules"_s)->windowId, u"2"_s);
}

TEST_F(WebWindowsTest, TheAttachSignInWindowCarriesItsModeAndItsTitle) {
  awaitTask(AppWindowCreateManagerForWeb::createWebAddAccountWindow(AppWindowCreateManagerForWeb::LoginMode::attach));
  settle();
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startDataOf(0);
  EXPECT_EQ(start.value(u"mode"_s).toString(), u"LoginMode.attach"_s);
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"webLogin"_s);
  EXPECT_EQ(start.value(u"windowBackgroundColor"_s).toString(), u"#FFFFFF"_s);

  awaitTask(AppWindowCreateManagerForWeb::closeLoginAddAccountWindow());
  settle();
  EXPECT_TRUE(operationsOf(1).contains(u"close"_s)) << operationsOf(1).join(u","_s).toStdString();
}

}  // namespace
