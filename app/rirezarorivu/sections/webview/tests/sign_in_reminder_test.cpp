// The sign-in reminder of the shop pages against the shell helper stand-in's "vnMethodChannel":
// the switch and its day in the preferences, the state sent to the page, and the permission
// dialog over the app's router whose "Go to Settings" opens the system settings.
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include "app_localizations.h"
#include "await_task.h"
#include "box_store.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "fake_page_controller.h"
#include "l10n.h"
#include "recording_logger.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "shared_preferences_utils.h"
#include "shell_helper_standin.h"
#include "sign_in_reminder_handler.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
namespace standin = vn::plugins::shell_helper;
using vn::test::awaitTask;

namespace {

class SignInReminderTest : public router_test::RouterTest {
 protected:
  // The settings file names client.test as the client web host, and the page's address is on that
  // same host. Scripted answers and recorded calls are cleared so that nothing carries over from
  // an earlier test, and the day is pinned because the stored date is compared as text.
  void SetUp() override {
    RouterTest::SetUp();
    ASSERT_TRUE(_boxes.isValid());
    BoxStore::share().setBaseFolder(_boxes.path());
    RouterKitBridge::install();
    delegate = makeDelegate({u"/root"_s});
    base = shown(delegate, *delegate->getPages().first());
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(_settings.isValid());
    QFile file(_settings.filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[client_web]\nhost=client.test\n");
    file.close();
    qputenv("VN_INSTALL_SETTINGS", file.fileName().toUtf8());
    VnLogger::setImpl(&log);
    standin::install();
    standin::clearAnswers();
    standin::clearCalls();
    SignInReminderHandler::setTodayForTest([] { return QDate(2026, 3, 5); });
    page->address = u"https://client.test/vornshop.html#/task"_s;
  }
  void TearDown() override {
    SignInReminderHandler::setTodayForTest({});
    standin::clearAnswers();
    standin::uninstall();
    VnLogger::setImpl(nullptr);
    qunsetenv("VN_INSTALL_SETTINGS");
    RouterTest::TearDown();
  }
  static void grant(const QString& method, bool answer) {
    standin::setAnswer(u"vnMethodChannel"_s, method, standin::ScriptedAnswer::of(answer));
  }
  // Clears the earlier scripts first, so the result holds just what this one event sent. Scripts
  // are joined by line breaks: a page told twice would fail the comparison with sent().
  QString set(const QJsonObject& data) {
    page->scripts.clear();
    awaitTask(SignInReminderHandler::handle({{u"event"_s, u"setSignInReminder"_s}, {u"data"_s, data}}, base, page));
    router_test::settle();
    return page->scripts.join(u'\n');
  }
  static QVariant stored(const QString& key) { return awaitTask(SharedPreferencesUtils::getData(key)); }
  // The exact script text: sent("1") gives PX.Client.triggerEvent("updateSignInReminder",'1').
  static QString sent(const char* value) {
    return u"PX.Client.triggerEvent(\"updateSignInReminder\",'"_s + QString::fromLatin1(value) + u"')"_s;
  }
  // Null while no dialog is open under the window.
  PexaAlertDialog* dialog() const { return window->findChild<PexaAlertDialog*>(); }

  QTemporaryDir _boxes;
  QTemporaryDir _settings;
  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
  std::shared_ptr<FakePageController> page = std::make_shared<FakePageController>();
  vn::test::RecordingLogger log;
};

TEST_F(SignInReminderTest, SwitchedOnWithThePermissionStoresTheDayAndTellsThePage) {
  grant(u"getNotificationPermission"_s, true);
  EXPECT_EQ(set({{u"enabled"_s, u"1"_s}}), sent("1"));
  EXPECT_EQ(stored(u"IS_SIGN_IN_REMINDER_ENABLED"_s).toBool(), true);
  EXPECT_EQ(stored(u"SING_IN_REMINDER_DATE"_s).toString(), u"2026-03-05"_s);
  EXPECT_EQ(dialog(), nullptr);
  // Switched off, with or without "enabled": the day goes.
  EXPECT_EQ(set({}), sent("0"));
  EXPECT_EQ(stored(u"IS_SIGN_IN_REMINDER_ENABLED"_s).toBool(), false);
  // An invalid value means the key was removed, not stored as an empty string.
  EXPECT_FALSE(stored(u"SING_IN_REMINDER_DATE"_s).isValid());
  const QStringList calls = standin::calls(u"vnMethodChannel"_s);
  ASSERT_FALSE(calls.isEmpty());
  // The permission is queried before anything else goes over the channel.
  EXPECT_EQ(calls.first(), u"getNotificationPermission {\"message\":\"\"}"_s);
}

// Nothing is granted, so both the query and the request that follows it come back as a denial.
TEST_F(SignInReminderTest, DeniedAndRefusedTheSwitchStaysOffAndGoToSettingsOpensTheSystemSettings) {
  EXPECT_EQ(set({{u"enabled"_s, u"1"_s}}), sent("0"));
  EXPECT_EQ(stored(u"IS_SIGN_IN_REMINDER_ENABLED"_s).toBool(), false);
  EXPECT_TRUE(standin::calls(u"vnMethodChannel"_s).join(u' ').contains(u"requestEnableNotification"_s));
  // The event's task has already finished and the page has its '0' while the dialog still waits
  // for an answer, so the dialog is polled for separately.
  ASSERT_TRUE(vn::test::waitUntil([this] { return dialog() != nullptr && dialog()->isVisible(); }, 3000));
  const AppLocalizations& texts = l10n();
  EXPECT_EQ(dialog()->options().title.value_or(QString()), texts.app_name());
  EXPECT_EQ(dialog()->options().content.value_or(QString()), texts.signInReminderPermissionMsg());
  auto* footer = dialog()->findChild<PexaAlertDialogFooter*>();
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->cancelButton()->options().text, texts.cancel());
  EXPECT_EQ(footer->sureButton()->options().text, texts.goToSettings());
  // Drops the calls made so far, so that what is found next comes from the click.
  standin::clearCalls();
  QTest::mouseClick(footer->sureButton(), Qt::LeftButton, {}, footer->sureButton()->rect().center());
  ASSERT_TRUE(vn::test::waitUntil(
      [] { return standin::calls(u"vnMethodChannel"_s).join(u' ').contains(u"openNotificationSettings"_s); }, 3000));
  EXPECT_TRUE(vn::test::waitUntil([this] { return log.contains(u"[sign_in_reminder_handler] [openNotificationSettings]"_s); }, 3000));
}

// Just the request is granted; the plain query stays denied until later in the test, which
// separates the stored switch from the state the page hears.
TEST_F(SignInReminderTest, GrantedOnRequestSwitchesOnAndTheStateComesBackOnResume) {
  grant(u"requestEnableNotification"_s, true);
  EXPECT_EQ(set({{u"enabled"_s, u"1"_s}}), sent("1"));
  EXPECT_EQ(stored(u"IS_SIGN_IN_REMINDER_ENABLED"_s).toBool(), true);
  page->scripts.clear();
  // Still not permitted: the page hears '0' though the switch is on.
  awaitTask(SignInReminderHandler::refreshOnResume(page));
  EXPECT_EQ(page->scripts.join(u'\n'), sent("0"));
  grant(u"getNotificationPermission"_s, true);
  page->scripts.clear();
  EXPECT_TRUE(awaitTask(SignInReminderHandler::updateAndNotifyWeb(page)));
  EXPECT_EQ(page->scripts.join(u'\n'), sent("1"));
  page->scripts.clear();
  // A resume without a page must complete and send nothing.
  awaitTask(SignInReminderHandler::refreshOnResume(nullptr));
  EXPECT_TRUE(page->scripts.isEmpty());
}

}  // namespace
