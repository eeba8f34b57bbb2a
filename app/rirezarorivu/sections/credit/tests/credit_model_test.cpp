// The authorisation model's kept keys in a real account base file, its utilities, the link to
// the first-authorisation dialog and the tracking reporter.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <functional>
#include <stdexcept>

#include "account_local_fixture.h"
#include "app_main_window_manager.h"
#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "recording_logger.h"
#include "single_point_mgr_model.h"
#include "vn_logger.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

using vn::test::awaitTask;

namespace {

// Turns the Qt event loop until the condition holds or ten seconds have passed. The condition is
// tested before the timer, so one that is already true returns at once without processing an
// event. A timeout is reported as false and not as a failure, so callers have to wrap the call in
// an expectation.
bool waitFor(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace

namespace {

// Runs the model against an account called "a". The model is a process-wide instance, so its
// services are installed before each test and emptied after it; left in place, they would keep a
// pointer to a destroyed fixture.
class CreditKeysTest : public account_test::AccountLocalTest {
 protected:
  void SetUp() override {
    AccountLocalTest::SetUp();
    account = VNAccount::fromAuth(token(), u"a"_s);
    CreditAppAuthServices services;
    // Reads the member on each call, so a test can swap or reset `account` halfway through and the
    // model follows without new services.
    services.currentAccount = [this] { return account; };
    // Resolves the name "other" alone, and even that gives null until a test fills the member. Any
    // other name gives a null account, which is how the "account not found" path is reached.
    services.savedAccount = [this](QString name) -> QCoro::Task<std::shared_ptr<VNAccount>> {
      co_return name == u"other"_s ? other : std::shared_ptr<VNAccount>();
    };
    model().setServices(std::move(services));
  }
  void TearDown() override {
    // The services go before the base fixture is torn down, so nothing in the model can still
    // reach this object afterwards.
    model().setServices({});
    AccountLocalTest::TearDown();
  }
  static CreditAppAuthModel& model() { return CreditAppAuthModel::_instance(); }
  // Returns once the save task has finished, so the file can be checked on the next line.
  void save(const QMap<QString, QString>& keys) { awaitTask(model().saveCreditPublicKey(keys)); }

  std::shared_ptr<VNAccount> account;
  std::shared_ptr<VNAccount> other;
};

// Follows the merge rules through three saves. The first stores hosts 123 and 456, the second
// sends an empty key for 123, which removes that entry, and the third is an empty map, which
// changes nothing. What stays is 456 alone.
TEST_F(CreditKeysTest, KeysMergePerHostAndAreSealedInTheFile) {
  save({{u"123"_s, u"key-one"_s}, {u"456"_s, u"key-two"_s}});
  save({{u"123"_s, u""_s}});
  EXPECT_EQ(model().getCreditPublicKey(u"456"_s), u"key-two"_s);
  EXPECT_EQ(model().getCreditPublicKey(u"123"_s), u""_s);
  // A host that was never saved reads the same as one whose key was removed: an empty string.
  EXPECT_EQ(model().getCreditPublicKey(u"789"_s), u""_s);
  save({});
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"456"_s, u"key-two"_s}}));

  // The log line names the hosts but masks their keys, so a new field holding key material needs
  // the same masking before it is logged.
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [saveCreditPublicKey] save public key: {\"123\":\"[HIDDEN]\",\"456\":\"[HIDDEN]\"}"_s))
      << log.lines().join(u'\n').toStdString();
  EXPECT_FALSE(log.contains(u"key-one"_s));
  EXPECT_FALSE(log.contains(u"key-two"_s));
  const QByteArray file = readBase(u"a"_s);
  // Without this stop, the two checks below would also pass on a file that was never written.
  ASSERT_FALSE(file.isEmpty());
  EXPECT_FALSE(file.contains("key-one"));
  EXPECT_FALSE(file.contains("key-two"));

  // The file read back by a later start keeps the key.
  const auto loaded = awaitTask(VNAccount::_loadFromLocalFile(baseOf(u"a"_s)));
  ASSERT_TRUE(loaded);
  // From here the model reads through the reloaded account, so the key has to come from the file
  // and not from the first object's memory.
  account = loaded;
  EXPECT_EQ(model().getCreditPublicKey(u"456"_s), u"key-two"_s);
}

// Covers two kinds of damage. Text that is not JSON is logged as a decode error, while valid JSON
// of the wrong shape, here a list, gives an empty map without that log line.
TEST_F(CreditKeysTest, DamagedKeptMapsReadAsEmpty) {
  account->setLocalData(u"localCreditPublicKey"_s, u"{not json"_s);
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [_jsonDecodeStrToMap] decode error: "_s));
  // The error line from the first case has to go, or the check for its absence below would find
  // it.
  log.clear();
  account->setLocalData(u"localCreditPublicKey"_s, u"[\"123\"]"_s);
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_FALSE(log.contains(u"decode error"_s));
  // The next save replaces the damaged text.
  save({{u"9"_s, u"k9"_s}});
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"9"_s, u"k9"_s}}));
  // Values that are not strings are converted instead of rejected: null becomes an empty string
  // and the number 5 becomes "5".
  EXPECT_EQ(CreditAppAuthModel::_jsonDecodeStrToMap(u"{\"1\":null,\"2\":5}"_s),
            (QMap<QString, QString>{{u"1"_s, u""_s}, {u"2"_s, u"5"_s}}));
}

// With no current account, reads give an empty map or no value, and saves complete without an
// error. The base file of "a" stays empty too, so a save does not fall back to the account that
// was current before.
TEST_F(CreditKeysTest, WithoutAnAccountReadsAreEmptyAndWritesDoNothing) {
  account.reset();
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_FALSE(model().getCreditSignature().has_value());
  save({{u"1"_s, u"k"_s}});
  awaitTask(model().saveCreditSignature(u"s"_s));
  EXPECT_TRUE(readBase(u"a"_s).isEmpty());
}

// Deletion without a name acts on the current account; with a name it goes through the
// saved-account lookup. A name that resolves to nothing is logged and otherwise ignored.
TEST_F(CreditKeysTest, DeletingKeysOfTheCurrentOrANamedAccount) {
  awaitTask(model().saveCreditSignature(u"signature-x"_s));
  save({{u"1"_s, u"k"_s}});
  EXPECT_EQ(model().getCreditSignature(), u"signature-x"_s);
  awaitTask(model().deleteCreditLocalKeys());
  EXPECT_FALSE(model().getCreditSignature().has_value());
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  // The entry itself has to be gone from the stored object, not merely left with an empty map in
  // it.
  EXPECT_FALSE(baseObject(u"a"_s).contains(u"localCreditPublicKey"_s));

  other = VNAccount::fromAuth(token(), u"other"_s);
  // Written straight into the account, because the model's own save would put the signature into
  // the current account "a".
  other->setLocalData(u"localCreditSignature"_s, u"s2"_s);
  awaitTask(model().deleteCreditLocalKeys(u"other"_s));
  EXPECT_FALSE(other->localCreditSignature().has_value());
  awaitTask(model().deleteCreditLocalKeys(u"nobody"_s));
  // Account names are masked in the log down to their first and last two letters, so "nobody"
  // appears as "no***dy".
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [deleteCreditLocalKeys] account not found: no***dy"_s));
}

// Guards the overlap of a deletion and a save. Host 3 must not return through the save's merge,
// and host 4 must not be wiped when the deletion finishes.
TEST_F(CreditKeysTest, AKeySavedWhileADeletionIsWritingIsKeptAlone) {
  save({{u"3"_s, u"k3"_s}});
  // A prohibition deletes without waiting; the next push's key arrives before the writes end.
  QCoro::Task<> deleting = model().deleteCreditLocalKeys();
  save({{u"4"_s, u"k4"_s}});
  // The result is read after both tasks are done, since a late write by the deletion is what could
  // lose the new key.
  awaitTask(std::move(deleting));
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"4"_s, u"k4"_s}}));
}

// Adds the manager on top of the key fixture, with window creation and messages recorded in lists
// instead of carried out. The manager and the window registry are shared by the whole process, so
// both are cleared around each test.
class CreditManagerEventsTest : public CreditKeysTest {
 protected:
  void SetUp() override {
    CreditKeysTest::SetUp();
    // A window entry left by an earlier test would make the next request look like a refresh, and
    // no creation would be recorded.
    AppMainWindowManager::share().clear();
    CreditAppAuthManagerServices services;
    services.createCreditApplyWindow = [this](QString keyCode, QCborMap arguments) -> QCoro::Task<> {
      created << keyCode;
      createdArguments << arguments;
      co_return;
    };
    services.sendCreditApplyMessage = [this](QString windowId, QCborMap data) -> QCoro::Task<> {
      messages << windowId;
      messageData << data;
      co_return;
    };
    // Read at call time, so a test can change the match while a dialog is pending.
    services.isMainAccountMatched = [this] { return matched; };
    manager().setServices(std::move(services));
  }
  void TearDown() override {
    // Pending callbacks in these tests capture local variables by reference, so none may stay in
    // the manager after the test body ends. The manager is emptied first and the model's services
    // after it.
    manager().clearPendingBindCallback();
    manager().setServices({});
    AppMainWindowManager::share().clear();
    CreditKeysTest::TearDown();
  }
  static CreditAppAuthManager& manager() { return CreditAppAuthManager::_instance(); }
  // Builds a push with fixed requester and authorisation ids, which the window arguments and
  // messages are later compared with. The status is empty unless given.
  static CreditLongConnectInfo info(qint64 remoteId, const QString& status = {}) {
    CreditLongConnectInfo i;
    i.remoteId = remoteId;
    i.creditStatus = status;
    i.clientId = u"requester"_s;
    i.creditAuthId = u"auth-9"_s;
    return i;
  }

  QStringList created;
  QList<QCborMap> createdArguments;
  QStringList messages;
  QList<QCborMap> messageData;
  bool matched = true;
};

// Traces pushes from the manager down to the stored map. Two key pushes merge, a close removes the
// host named by its remote id, so 123 goes and 456 stays, and a prohibition empties the map.
TEST_F(CreditManagerEventsTest, KeysPushesAreKeptPerHostAndCloseDropsOneHost) {
  CreditLongConnectInfo first = info(0);
  first.remoteKeyMap = QMap<QString, QString>{{u"123"_s, u"k1"_s}};
  CreditLongConnectInfo second = info(0);
  second.remoteKeyMap = QMap<QString, QString>{{u"456"_s, u"k2"_s}};
  manager().handleOtherRemote(first);
  manager().handleOtherRemote(second);
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"123"_s, u"k1"_s}, {u"456"_s, u"k2"_s}}));

  // The status is compared with its case, so "Close" leaves the key in place and logs the refusal.
  manager().handleClose(info(123, u"Close"_s));
  EXPECT_EQ(model().getCreditPublicKey(u"123"_s), u"k1"_s);
  EXPECT_TRUE(log.contains(u"Credit status is not close, cannot clear credit public key"_s));
  manager().handleClose(info(123, u"close"_s));
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"456"_s, u"k2"_s}}));

  // A prohibition push with another status must not touch the keys, because acting on it would
  // drop each host at once.
  manager().handleProhibit(info(1, u"open"_s));
  EXPECT_FALSE(model().getCreditAllPublicKey().isEmpty());
  manager().handleProhibit(info(1, u"prohibit"_s));
  // The signature goes first; the keys once its save is written.
  EXPECT_TRUE(waitFor([] { return model().getCreditAllPublicKey().isEmpty(); }));
  // A missing push is logged and dropped; the handler takes an optional and must test it before
  // reading a field.
  manager().handleClose(std::nullopt);
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [handleClose] Close info is null"_s));
}

// A code scanned on the phone is the personal-credit page's event, whatever page opened the binding;
// while the dialog shows, the dialog's overlay tells of it instead.
TEST_F(CreditManagerEventsTest, AScannedCodeIsReportedOnThePersonalCreditPageOnlyWithoutTheDialog) {
  QStringList events;
  // The reporter and the two flags below belong to the shared model. They are kept here and put
  // back at the end, since the replacement reporter writes into a local list.
  const CreditAuthTracking kept = model().tracking();
  model().tracking() = CreditAuthTracking([&events](const QString& page, const QString& action, const QString& value) {
    events << page + u" / "_s + action + u" / "_s + value;
  });
  const bool wasShowing = model().dialogShowing;
  const std::optional<bool> wasScanned = model().authorisedByScan;
  CreditSettingDispatchInfo scanned;
  scanned.qrcodeStatus = u"Success"_s;
  scanned.remoteName = u"phone"_s;
  // Runs once with no opener and once with the settings as opener. Both must report the same page,
  // which is why two identical events are expected.
  for (const std::optional<PersonalCreditBindAction> opener :
       {std::optional<PersonalCreditBindAction>(), std::optional(PersonalCreditBindAction::personalCreditBindSetting)}) {
    model().tracking().setBindAction(opener);
    model().dialogShowing = false;
    manager().handleQrcodeScanSuccess(scanned);
  }
  // A status other than success adds no event, so the count stays at two, and the
  // authorised-by-scan flag keeps its value.
  scanned.qrcodeStatus = u"expired"_s;
  manager().handleQrcodeScanSuccess(scanned);
  EXPECT_EQ(events, QStringList(2, u"个人授信 / 开启免密远控_扫码成功 / "_s));
  EXPECT_EQ(model().authorisedByScan, std::optional<bool>(true));
  model().tracking() = kept;
  model().dialogShowing = wasShowing;
  model().authorisedByScan = wasScanned;
}

// The first request creates a window and registers it under "creditApply_1". A second one finds
// that entry and sends its fields as a message instead of opening another window. The first-device
// notice uses its own key, "creditApply_0", so it opens beside the request window.
TEST_F(CreditManagerEventsTest, ARequestOpensOneWindowAndRefreshesItAfterwards) {
  // Saved beforehand to show that the kept keys travel in the new window's arguments.
  save({{u"77"_s, u"key-77"_s}});
  manager().handleApply(info(12345678));
  EXPECT_TRUE(log.contains(u"info:[credit_app_auth_manager] [handleApply] Handling credit apply request"_s));
  // Stops the test on a mismatch, because the next lines index the first recorded arguments.
  ASSERT_EQ(created, QStringList{u"creditApply_1"_s});
  EXPECT_EQ(createdArguments[0].value(u"creditApplyType"_s).toInteger(), 1);
  EXPECT_EQ(createdArguments[0].value(u"creditClientId"_s).toString(), u"requester"_s);
  EXPECT_EQ(createdArguments[0].value(u"creditPublicKey"_s).toMap().value(u"77"_s).toString(), u"key-77"_s);
  const auto entry = AppMainWindowManager::share().entry(u"creditApply_1"_s);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->rootType, u"creditApply"_s);

  manager().handleApply(info(999));
  EXPECT_EQ(created.size(), 1);
  // The refresh is addressed to window id "-1", as the fake creation never supplies a real one.
  ASSERT_EQ(messages, QStringList{u"-1"_s});
  EXPECT_EQ(messageData[0].value(u"creditRemoteId"_s).toInteger(), 999);
  EXPECT_EQ(messageData[0].value(u"creditId"_s).toString(), u"auth-9"_s);

  // The first-authorisation notice shows none of the request's fields.
  CreditLongConnectInfo firstPc = info(5, u"open"_s);
  firstPc.isFirst = true;
  manager().handleFirstDevice(firstPc);
  ASSERT_EQ(created, (QStringList{u"creditApply_1"_s, u"creditApply_0"_s}));
  // In a CBOR map a missing key reads as undefined, not null. The entry therefore has to be
  // present and explicitly null.
  EXPECT_TRUE(createdArguments[1].value(u"creditClientId"_s).isNull());
  // The status stays "open" and only the flag changes, so the refusal logged below comes from
  // `isFirst`.
  firstPc.isFirst = false;
  manager().handleFirstDevice(firstPc);
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [_validateFirstDevice] Not the first device"_s));
}

// Checks what holds a pending dialog back: an account that does not match, then a running install
// guide. A held dialog stays pending, and a shown one is removed, so it cannot appear twice.
TEST_F(CreditManagerEventsTest, APendingDialogForAnotherAccountNeverShows) {
  int shown = 0;
  matched = false;
  manager().addBindCallBack([&](QPoint) { ++shown; }, QPoint(1, 1), PersonalCreditBindAction::personalCreditBindAuto);
  manager().showCreditWaitPage();
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(manager().hasPendingBindCallback());
  matched = true;
  manager().isInstallGuideRun = true;
  manager().showCreditWaitPage();
  EXPECT_EQ(shown, 0);
  // The argument overrides the install guide, which is still marked as running at this point.
  manager().showCreditWaitPage(true);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(manager().hasPendingBindCallback());

  // The settings' own binding shows over the install guide and survives a preserving clear.
  manager().isInstallGuideRun = true;
  matched = false;
  manager().addBindCallBack([&](QPoint) { ++shown; }, QPoint(1, 1), PersonalCreditBindAction::personalCreditBindSetting);
  // A preserving clear leaves the callback of the settings' own binding pending.
  manager().clearPendingBindCallback(true);
  EXPECT_TRUE(manager().hasPendingBindCallback());
  matched = true;
  // Shows without the override argument although the guide is running, unlike the automatic
  // binding above.
  manager().showCreditWaitPage();
  EXPECT_EQ(shown, 2);
  // The fixture's teardown does not reset this flag, so the test has to, or later tests would
  // start with the guide running.
  manager().isInstallGuideRun = false;
}

// Clearing an account is a fixed sequence in which a failed step must not stop the ones after it.
// The history step throws and the credit step answers false, yet the remaining steps run and the
// final success line is logged.
TEST_F(CreditManagerEventsTest, ClearingAnAccountRunsEveryStepAndSurvivesAFailingHistory) {
  QStringList steps;
  CreditAppAuthManagerServices services;
  services.deleteHostStore = [&](QString name) { steps << u"hosts "_s + name; };
  services.clearHistoryRecord = [&](QString name) -> QCoro::Task<> {
    steps << u"history "_s + name;
    throw std::runtime_error("link down");
    // Never reached, but it makes the lambda a coroutine. The exception is then carried by the
    // task and surfaces where it is awaited, not at the call.
    co_return;
  };
  services.deleteAutoUnlockCredentials = [&](QString name) { steps << u"unlock "_s + name; };
  services.deleteCreditInfo = [&](QString name) -> QCoro::Task<bool> {
    steps << u"credit "_s + name;
    co_return false;
  };
  services.clearSeamlessShortcut = [&](QString name) -> QCoro::Task<> {
    steps << u"seamless "_s + name;
    co_return;
  };
  manager().setServices(std::move(services));
  awaitTask(manager().clearAccountControlInfo(u"alice"_s));
  // The order is part of the check: credit information is deleted last, after the seamless
  // shortcuts.
  EXPECT_EQ(steps, (QStringList{u"hosts alice"_s, u"history alice"_s, u"unlock alice"_s, u"seamless alice"_s,
                                u"credit alice"_s}));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [clearAccountControlInfo] Clearing data for account: al***ce"_s));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [_clearHistoryRecord] Error clearing history record for account al***ce: link down"_s));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [clearAccountControlInfo] Successfully cleared all data for account: al***ce"_s));
  // The account's saved lock-screen passwords and its seamless shortcuts go with it.
  EXPECT_FALSE(log.contains(u"[pending] [reached]"_s));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [clearAccountControlInfo] Auto unlock credentials deleted for account: al***ce"_s));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_manager] [clearAccountControlInfo] Quick start seamless data cleared for account: al***ce"_s));
}

// A session list counts as controlled when one element has the plugin "rdp" or "desktop"; file and
// camera sessions do not. An absent answer, the text "null", and malformed or oddly shaped text
// all read as not controlled.
TEST(CreditUtilsTest, ControlledDesktopFromTheSessionList) {
  struct Row {
    const char* name;
    std::optional<QString> sessions;
    bool controlled;
  };
  const QList<Row> rows{
      {"rdp session", u"[{\"plugin\":\"rdp\"}]"_s, true},
      {"desktop session", u"[{\"plugin\":\"file\"},{\"plugin\":\"desktop\"}]"_s, true},
      {"file and camera only", u"[{\"plugin\":\"file\"},{\"plugin\":\"camera\"}]"_s, false},
      {"null", u"null"_s, false},
      {"empty", u""_s, false},
      {"not a list", u"{\"plugin\":\"rdp\"}"_s, false},
      {"not json", u"rdp, desktop"_s, false},
      {"link down", std::nullopt, false},
      {"elements not objects", u"[\"rdp\", 5]"_s, false},
  };
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CreditAppAuthServices services;
    // Holds a reference to the loop's row, so the services have to be replaced on each pass and
    // emptied after the loop.
    services.controlledSessions = [&row] { return row.sessions; };
    model.setServices(std::move(services));
    EXPECT_EQ(model.isControlledDesktop(), row.controlled);
  }
  model.setServices({});
  // The parser itself throws on text that is not JSON, while the "not json" row shows
  // `isControlledDesktop` answering false for such input. A new direct caller has to handle the
  // exception.
  EXPECT_THROW(CreditAppAuthModel::_listsDesktopSession(u"rdp"_s), std::invalid_argument);
}

// An empty answer is not kept, so the second call asks again; the first real path is kept and the
// third call asks nobody. Three calls therefore give two questions, and the changed answer is
// ignored.
TEST(CreditUtilsTest, TheQrPictureIsAskedForUntilKnownThenKept) {
  QStringList asked;
  QString answer;
  CreditAppAuthServices services;
  services.qrCodeImagePath = [&](QString fileName) {
    asked << fileName;
    return answer;
  };
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  model.setServices(std::move(services));
  EXPECT_EQ(model.getCreditQrCodeImagePath(), u""_s);
  answer = u"/data/CreditQrCode.bmp"_s;
  EXPECT_EQ(model.getCreditQrCodeImagePath(), u"/data/CreditQrCode.bmp"_s);
  answer = u"/elsewhere/CreditQrCode.bmp"_s;
  EXPECT_EQ(model.getCreditQrCodeImagePath(), u"/data/CreditQrCode.bmp"_s);
  EXPECT_EQ(asked, (QStringList{u"CreditQrCode.bmp"_s, u"CreditQrCode.bmp"_s}));
  model.setServices({});
}

// Being a coroutine, it hands its failure over through the task, as a real asynchronous window
// call would. Both parameters are copied into the coroutine, but the list behind the pointer has
// to outlive the task.
QCoro::Task<> recordShow(QStringList* steps, bool fails) {
  *steps << u"show"_s;
  if (fails) throw std::runtime_error("no window");
  co_return;
}

// Fixes the order of show, hide and grant page. A failed show is logged as a warning and the
// sequence goes on, and an empty hide callback is skipped.
TEST(CreditControlAuthPageTest, TheWindowComesForwardThenTheListHidesAndTheGrantPageOpens) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  QStringList steps;
  bool showFails = false;
  CreditAppAuthServices services;
  // Passes the flag's value at each call, so setting it later makes the second run fail.
  services.showMainWindow = [&] { return recordShow(&steps, showFails); };
  services.showControllerGrantPage = [&](int mode) { steps << u"grant "_s + QString::number(mode); };
  model.setServices(std::move(services));
  model.hideListCallback = [&] { steps << u"hide"_s; };
  awaitTask(model.openCreditControlAuthPage());
  EXPECT_EQ(steps, (QStringList{u"show"_s, u"hide"_s, u"grant 1"_s}));

  // A window that cannot come forward still gets its page.
  steps.clear();
  showFails = true;
  // Also releases the callback that captured the local list, which would otherwise stay in the
  // shared model.
  model.hideListCallback = {};
  awaitTask(model.openCreditControlAuthPage());
  EXPECT_EQ(steps, (QStringList{u"show"_s, u"grant 1"_s}));
  EXPECT_TRUE(log.contains(u"warning:[credit_app_auth_model] openCreditControlAuthPage: no window"_s));
  model.setServices({});
  // The logger is a local object, so it is detached before it goes out of scope.
  VnLogger::setImpl(nullptr);
}

// Leaves `showControllerGrantPage` unset, so the request has to reach the single-point model
// through the provider scope.
TEST(CreditControlAuthPageTest, TheSinglePointModelShowsTheGrantPageInTheControllerMode) {
  ProviderScope scope(QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true),
                                           ProviderEntry::of<SinglePointMgrModel>(u"SinglePointMgrModel"_s, true)});
  auto& singlePoint = ProviderScope::read<SinglePointMgrModel>();
  int notified = 0;
  QObject::connect(&singlePoint, &SinglePointMgrModel::changed, [&] { ++notified; });
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  CreditAppAuthServices services;
  QStringList shown;
  services.showMainWindow = [&] { return recordShow(&shown, false); };
  model.setServices(std::move(services));
  awaitTask(model.openCreditControlAuthPage());
  EXPECT_TRUE(singlePoint.showGrantview());
  EXPECT_EQ(singlePoint.grantViewIndex(), CreditAppAuthModel::kControllerGrantMode);
  // The view flag and its index change under a single notification, so a listener does not see one
  // without the other.
  EXPECT_EQ(notified, 1);
  model.setServices({});
}

// The controller keeps the last device status but neither names nor overlay requests. Those reach
// whoever is attached at that moment and are otherwise lost, so a second attach replays the status
// alone.
TEST(CreditOverlayTest, AttachReplaysTheKeptStatusUntilCleared) {
  CreditQrOverlayController controller;
  QStringList seen;
  const auto attach = [&] {
    controller.attach([&](const QString& name) { seen << u"name "_s + name; },
                      [&](DeviceCode code, bool ok, const QString& message) {
                        seen << u"status "_s + QString::number(static_cast<int>(code)) + (ok ? u" ok "_s : u" no "_s) + message;
                      },
                      [&] { seen << u"overlay"_s; });
  };
  controller.setAuthorizedDeviceName(u"x"_s);  // nobody attached: dropped
  controller.setHasAppAuthDevice(DeviceCode::noAppAuthDevice, false, u"m"_s);
  attach();
  EXPECT_EQ(seen, QStringList{u"status 1 no m"_s});
  controller.setAuthorizedDeviceName(u"phone"_s);
  controller.showOverlay();
  controller.detach();
  // Nobody is attached now, so this request must not turn up in the list after the next attach.
  controller.showOverlay();
  attach();
  EXPECT_EQ(seen, (QStringList{u"status 1 no m"_s, u"name phone"_s, u"overlay"_s, u"status 1 no m"_s}));
  controller.detach();
  // Detaching keeps the status; this call is what drops it, and the following attach then reports
  // nothing.
  controller.clearDeviceStatus();
  seen.clear();
  attach();
  EXPECT_TRUE(seen.isEmpty());
}

// The page comes from the bind action and the kind of event. Under the settings action a plain
// event and a toggle report different pages, while the automatic action reports the main page. A
// toggle's value is 开启 for true and 关闭 for false.
TEST(CreditTrackingTest, PagesFollowTheActionAndTheBindAction) {
  QStringList sent;
  CreditAuthTracking tracking([&](const QString& page, const QString& action, const QString& value) {
    sent << page + u'|' + action + u'|' + value;
  });
  tracking.setBindAction(PersonalCreditBindAction::personalCreditBindSetting);
  tracking.send(u"修改验证方式"_s, u"v"_s);
  tracking.toggle(u"免密"_s, true);
  tracking.setBindAction(PersonalCreditBindAction::personalCreditBindAuto);
  tracking.toggle(u"免密"_s, false);
  EXPECT_EQ(sent, (QStringList{u"设置_安全|修改验证方式|v"_s, u"设置_安全_修改验证方式|免密|开启"_s, u"主界面|免密|关闭"_s}));

  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  CreditAuthTracking failing([](const QString&, const QString&, const QString&) { throw std::runtime_error("down"); });
  // The reporter throws, but the exception must end inside `send` as a log line, so that failed
  // reporting cannot break the action being reported.
  failing.send(u"a"_s, u"b"_s);
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(log.contains(u"[credit_auth_tracking] reporting failed: down"_s));
}

}  // namespace
