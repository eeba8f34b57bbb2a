/*
 * Drives the session-opening helper through a fake window host and checks the windows, tabs and
 * registry entries that result. Opens go through openPage, which waits for the helper's task, so
 * each test can then look at the start data in host.created, the calls sent to the host, or the
 * entries of AppMainWindowManager. The later tests fill that registry by hand instead, to check
 * finding and closing sessions by their keyCode. The numbering, the registry and the installed
 * services are shared by the whole process, so SetUp resets or replaces them before a test opens
 * anything.
 */
#include "app_main_window_manager.h"
#include "app_window_remote_model.h"
#include "fastcode_record.h"
#include "locale_settings_controller.h"
#include "plugin_manager_helper.h"
#include "plugin_opener_services.h"
#include "remote_screen_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Notes each verification code lookup and answers it with localCode. While localCode is unset the
// answer is nullopt, which sends the helper on to the saved record.
class RecordingOpenerServices final : public PluginOpenerServices {
 public:
  QStringList asked;
  std::optional<QString> localCode;
  std::optional<QString> localCheckCode(const QString& fastcode) override {
    asked << u"local:"_s + fastcode;
    return localCode;
  }
  std::optional<QString> signedInAccountName() override { return u"alice"_s; }
};

SessionHost accountHost(const QString& remoteId, const QString& name) {
  return SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId},
                                                          {u"info"_s, QCborMap{{u"name"_s, name}}}});
}

// Carries a fastcode and no remoteId, unlike accountHost; that difference decides whether a
// verification code is looked up at all.
SessionHost partnerHost(const QString& code, const QString& description = {}) {
  return SessionHost::toClassOfMap(
      std::nullopt, QCborMap{{u"state"_s, QCborMap{{u"fastcode"_s, code}}},
                             {u"info"_s, QCborMap{{u"description"_s, description}}}});
}

class PluginManagerHelperTest : public RemoteScreenTest {
 protected:
  void SetUp() override {
    RemoteScreenTest::SetUp();
    becomeMainWindow();
    // The expected titles, such as "Remote File PC", are the English texts, so the locale has to
    // be fixed first.
    LocaleSettingsController::instance().setCurrentLocale(vn::l10n::Locale(u"en"));
    PluginManagerHelper::resetForTest();
    PluginOpenerServices::install(opener);
    // Time moves only through clock->advance in these tests, which makes the logged delta an exact
    // number.
    clock->setNowMs(1'700'000'000'000);
    // The first source stands for the saved record, base64 text over JSON whose sAccount equals
    // the name from signedInAccountName. The second turns its sVerifyCode into the plain code, so
    // "enc" comes out as "saved-enc".
    FastcodeRecord::setSources([this](const QString& key, const QString&) {
      savedAsked << key;
      return QString::fromLatin1(QByteArray(R"({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc"})").toBase64());
    }, [](const QString& text) -> QString { return u"saved-"_s + text; });
  }
  void TearDown() override {
    // The first source captures this fixture, so it must be gone before the fixture is destroyed.
    FastcodeRecord::setSources({}, {});
    PluginOpenerServices::install(nullptr);
    RemoteScreenTest::TearDown();
  }
  // The last session's model as the main registry holds it (a taken-over pre-created window
  // shows no new creation).
  std::shared_ptr<AppWindowRemoteModel> lastSession() const {
    // Needs at least one registry entry, since last() has no answer for an empty list. The cast
    // gives null if the newest entry is another kind of model.
    return std::dynamic_pointer_cast<AppWindowRemoteModel>(AppMainWindowManager::share().entries().last());
  }
  void openPage(const std::optional<SessionHost>& target, PluginType type, PluginOpenRequest request = {}) {
    awaitTask(PluginManagerHelper::openPluginConnectPage(target, type, request));
  }

  std::shared_ptr<RecordingOpenerServices> opener = std::make_shared<RecordingOpenerServices>();
  QStringList savedAsked;
};

}  // namespace

TEST_F(PluginManagerHelperTest, RapidFileOpensAreDroppedAndLaterOnesNumbered) {
  const SessionHost r = accountHost(u"R"_s, u"PC"_s);
  openPage(r, PluginType::file);
  clock->advance(300);
  openPage(r, PluginType::file);
  EXPECT_TRUE(log.contains(u"[plugin_manager_helper] drop rapid multi-instance open scopeKey:remoteScreen?remoteId=R&pluginType=3 delta:300ms"_s));
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(startDataOf(0).value(u"title"_s).toString(), u"Remote File PC"_s);
  EXPECT_EQ(startDataOf(0).value(u"keyCode"_s).toString(), u"remoteScreen?remoteId=R&pluginType=3&instanceId=file_1"_s);

  // The dropped open used up no number: this one becomes file_2, not file_3. It comes 1100 ms
  // after the accepted open but only 800 ms after the dropped one.
  clock->advance(800);  // 1100 ms after the first
  openPage(r, PluginType::file);
  ASSERT_EQ(host.created.size(), 2);
  EXPECT_EQ(startDataOf(1).value(u"title"_s).toString(), u"Remote File PC #2"_s);
  EXPECT_EQ(startDataOf(1).value(u"keyCode"_s).toString(), u"remoteScreen?remoteId=R&pluginType=3&instanceId=file_2"_s);

  // Every file window of R closes; the registry change prunes the numbers.
  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"1"_s);
  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"2"_s);
  // With windows 1 and 2 gone the scope has no entry left, so its last number, 2, is forgotten and
  // the next open starts again at file_1 with no "#" in the title.
  PluginManagerHelper::pruneInstanceSeq();
  EXPECT_TRUE(log.contains(u"[plugin_manager_helper][pruneInstanceSeq] reset seq of scopeKey:remoteScreen?remoteId=R&pluginType=3 (last seq:2)"_s));
  clock->advance(1000);
  openPage(r, PluginType::file);
  EXPECT_EQ(lastSession()->title, u"Remote File PC"_s);
  EXPECT_TRUE(lastSession()->keyCode.endsWith(u"instanceId=file_1"_s));
}

TEST_F(PluginManagerHelperTest, NumbersAreNotReusedWhileTheirScopeLives) {
  const SessionHost r = accountHost(u"R"_s, u"PC"_s);
  openPage(r, PluginType::cmd);
  clock->advance(1000);
  openPage(r, PluginType::cmd);
  AppMainWindowManager::share().removeMainWindowDataByWindowId(u"1"_s);
  // Window 2 still belongs to the scope, so pruning must keep the count at 2. The next open is
  // therefore #3, even though number 1 is free; reusing it could give two sessions the same
  // keyCode.
  PluginManagerHelper::pruneInstanceSeq();
  clock->advance(1000);
  openPage(r, PluginType::cmd);
  EXPECT_EQ(lastSession()->title, u"CMD PC #3"_s);
  // Desktop opens are never dropped here.
  openPage(r, PluginType::desktop);
  openPage(accountHost(u"S"_s, u"Other"_s), PluginType::desktopWatch);
  EXPECT_FALSE(log.contains(u"scopeKey:remoteScreen?remoteId=R&pluginType=0"_s));
}

TEST_F(PluginManagerHelperTest, VerificationCodeOfPartnerIdHosts) {
  PluginOpenRequest changeControl;
  // A connection that changes control skips both lookups, so visitCode stays empty and neither the
  // opener services nor the saved record is asked.
  changeControl.args = QCborMap{{u"isChangeControlConnect"_s, true}};
  openPage(partnerHost(u"123"_s), PluginType::desktop, changeControl);
  EXPECT_TRUE(opener->asked.isEmpty());
  EXPECT_EQ(startDataOf(0).value(u"visitCode"_s).toString(), QString());
  EXPECT_EQ(startDataOf(0).value(u"title"_s).toString(), u"123"_s);  // empty description

  // localCode is still unset here, so the local lookup for 456 comes first and the saved record
  // second.
  openPage(partnerHost(u"456"_s, u"memo"_s), PluginType::desktop);
  EXPECT_EQ(opener->asked, QStringList{u"local:456"_s});
  EXPECT_EQ(savedAsked, QStringList{u"456"_s});
  const auto tabs = callsNamed(u"addTab"_s);  // the second desktop becomes a tab of the first window
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs.first().arguments.toMap().value(u"visitCode"_s).toString(), u"saved-enc"_s);
  EXPECT_EQ(tabs.first().arguments.toMap().value(u"title"_s).toString(), u"memo"_s);

  // A local code wins and ends the search: savedAsked stays at the single entry left by 456. A cmd
  // session gets a window of its own, hence startDataOf(1).
  opener->localCode = u"typed"_s;
  openPage(partnerHost(u"789"_s), PluginType::cmd);
  EXPECT_EQ(startDataOf(1).value(u"visitCode"_s).toString(), u"typed"_s);
  EXPECT_EQ(savedAsked.size(), 1);

  openPage(accountHost(u"R"_s, QString()), PluginType::desktopWatch);  // account hosts: no lookup
  // The two lookups are those for 456 and 789.
  EXPECT_EQ(opener->asked.size(), 2);
}

TEST_F(PluginManagerHelperTest, FindsSessionWindowsByHostAndFeature) {
  // Window 5 holds two tabs, one for R and one for S, window 6 is a split screen belonging to
  // window 5, and badgeChat_1 is no session although its rootType is the same.
  const QList<QPair<QString, QString>> entries = {
      {u"remoteScreen?remoteId=R&pluginType=0"_s, u"5"_s},
      {u"remoteScreen?remoteId=R&pluginType=0&screenIndex=1&splitScreenMainWindowId=5"_s, u"6"_s},
      {u"remoteScreen?remoteId=S&pluginType=3&instanceId=file_1"_s, u"7"_s},
      {u"remoteScreen?remoteId=S&pluginType=0"_s, u"5"_s},
      {u"badgeChat_1"_s, u"8"_s},
  };
  for (const auto& [keyCode, id] : entries) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        cborMap(u"keyCode"_s, keyCode, u"windowId"_s, id, u"rootType"_s, u"remote"_s));
  }
  auto find = [](std::optional<QString> remoteId, std::optional<PluginType> type, bool exclude) {
    return awaitTask(PluginManagerHelper::findWindowIdListWithRemoteId(remoteId, type, exclude));
  };
  // Without filters window 5 is listed once despite its two entries, and window 8 is left out
  // because of its keyCode.
  EXPECT_EQ(find({}, {}, false), (QStringList{u"5"_s, u"6"_s, u"7"_s}));
  // Excluding drops window 6, whose keyCode names a splitScreenMainWindowId, and leaves the main
  // window 5.
  EXPECT_EQ(find(u"R"_s, {}, true), QStringList{u"5"_s});
  EXPECT_EQ(find(u"S"_s, PluginType::file, false), QStringList{u"7"_s});
  EXPECT_EQ(find(u"Q"_s, {}, false), QStringList());
  EXPECT_EQ(awaitTask(PluginManagerHelper::findAllPluginConnectWindowIdList()),
            (QStringList{u"5"_s, u"6"_s, u"7"_s}));

  // When no window matches, the close ends without a message to the host and without running the
  // callback, so a caller can't count on the callback to learn that the work is over.
  bool called = false;
  awaitTask(PluginManagerHelper::disconnectAndClosePluginConnect(
      u"Q"_s, PluginType::desktop, u"t"_s, [&called](const QString&) { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(host.calls.isEmpty());
  // R has registry entries here, yet an entry alone does not make the host count as connected.
  EXPECT_FALSE(awaitTask(PluginManagerHelper::isConnectPlugin(u"R"_s)));
}

TEST_F(PluginManagerHelperTest, ClosingAHostsFeatureAsksThenClosesEachWindow) {
  host.openIds = {7};
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"remoteScreen?remoteId=S&pluginType=3"_s, u"windowId"_s, u"7"_s));
  QStringList done;
  awaitTask(PluginManagerHelper::disconnectAndClosePluginConnect(
      u"S"_s, PluginType::file, std::nullopt, [&done](const QString& task) { done << task; }));
  // The order matters: the session is asked to close its connector before its window is told to
  // terminate.
  EXPECT_EQ(host.callNames(), (QStringList{u"ClosePluginConnector"_s, u"WillTerminate"_s}));
  EXPECT_EQ(host.calls.first().arguments.toMap().value(u"pluginType"_s).toInteger(), 3);
  EXPECT_TRUE(host.calls.first().arguments.toMap().value(u"removePlugin"_s).toBool());
  // The callback still runs when no task id was given, and then receives an empty string.
  EXPECT_EQ(done, QStringList{QString()});
  EXPECT_EQ(AppMainWindowManager::share().entries().size(), 0);
}

TEST_F(PluginManagerHelperTest, ClosingOneTabOfAWindowOfTabsKeepsTheWindowAndItsOtherSessions) {
  host.openIds = {7};
  // Both entries name window 7, which makes them two tabs of one window.
  for (const QString& key : {u"remoteScreen?remoteId=S&pluginType=0"_s, u"remoteScreen?remoteId=T&pluginType=0"_s}) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(cborMap(u"keyCode"_s, key, u"windowId"_s, u"7"_s));
  }
  QStringList done;
  awaitTask(PluginManagerHelper::disconnectAndClosePluginConnect(
      u"S"_s, PluginType::desktop, u"t1"_s, [&done](const QString& task) { done << task; }));
  // The named tab is asked to go; the window, which still shows T, is not ended.
  EXPECT_EQ(host.callNames(), QStringList{u"ClosePluginConnector"_s});
  EXPECT_EQ(done, QStringList{u"t1"_s});
  // Only the entry of S may go. Removing entries by window id would lose T as well, and T's
  // session would no longer be found.
  ASSERT_EQ(AppMainWindowManager::share().entries().size(), 1);
  EXPECT_EQ(AppMainWindowManager::share().entries().first()->keyCode, u"remoteScreen?remoteId=T&pluginType=0"_s);
  // The last tab's close ends the window as before.
  awaitTask(PluginManagerHelper::disconnectAndClosePluginConnect(
      u"T"_s, PluginType::desktop, u"t2"_s, [&done](const QString& task) { done << task; }));
  EXPECT_EQ(host.callNames(),
            (QStringList{u"ClosePluginConnector"_s, u"ClosePluginConnector"_s, u"WillTerminate"_s}));
  EXPECT_EQ(done, (QStringList{u"t1"_s, u"t2"_s}));
  EXPECT_TRUE(AppMainWindowManager::share().entries().isEmpty());
}

TEST_F(PluginManagerHelperTest, SubWindowAnswersThatAreNoListGiveEmptyLists) {
  becomeSubWindow(u"4"_s);
  // In a sub window the helper asks the main window and gets JSON text back, so the answer has to
  // be parsed and its shape checked.
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.method == u"FindWindowIdListWithRemoteId"_s) return u"{\"a\":1}"_s;
    if (call.method == u"FindAllPluginConnectWindowIdList"_s) return u"[\"3\", 9]"_s;
    return QCborValue(QCborValue::Null);
  };
  EXPECT_TRUE(awaitTask(PluginManagerHelper::findWindowIdListWithRemoteId()).isEmpty());
  EXPECT_TRUE(printed.contains(u"findWindowIdListWithRemoteId: error => isFromSubWindow - is not a List"_s));
  // List items need not be strings: the number 9 is turned into "9".
  EXPECT_EQ(awaitTask(PluginManagerHelper::findAllPluginConnectWindowIdList()),
            (QStringList{u"3"_s, u"9"_s}));
}
