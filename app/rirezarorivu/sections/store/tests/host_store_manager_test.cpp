// HostStoreManager: the cache, the recovery switch, credentials and the account configuration.

#include <QtCore/QFileInfo>

#include "client_features_store_manager.h"
#include "host_store_fixture.h"
#include "wait_until.h"

#include <qcoro/qcorotimer.h>

using namespace Qt::Literals::StringLiterals;
using namespace host_store_test;
using vn::test::awaitTask;

namespace {

using Hsm = HostStoreManager;
using HostStoreManagerTest = HostStoreTest;

// With the switch off, the getters answer the defaults 15 and 2 whatever was set before. The
// updates still answer true, because an unwritten change is the expected outcome here and not a
// failure. The cached record is looked at as well, to show where such a change goes instead of the
// file.
TEST_F(HostStoreManagerTest, WithRecoveryOffDesktopChangesStayInMemory) {
  // An unset switch has to act like one set to false, so the same checks run for both values. The
  // second pass starts with the cache that the first one left behind.
  for (const std::optional<bool>& off : {std::optional<bool>(false), std::optional<bool>()}) {
    settings->recovery = off;
    EXPECT_TRUE(awaitTask(Hsm::updateCurrentFps(30, u"A"_s)));
    EXPECT_TRUE(awaitTask(Hsm::updateCurrentClarity(4, u"A"_s)));
    EXPECT_FALSE(QFileInfo::exists(hostFile(u"A"_s)));
    EXPECT_EQ(awaitTask(Hsm::getCurrentFps(u"A"_s)), 15);
    EXPECT_EQ(awaitTask(Hsm::getCurrentClarity(u"A"_s)), 2);
  }
  // The host's own record holds a change until the next read of its file: the clarity update
  // read the file again, so only the clarity is left.
  EXPECT_EQ(Hsm::cachedRecord(u"A"_s)->desktop().currentClarity, 4);
  EXPECT_EQ(Hsm::cachedRecord(u"A"_s)->desktop().currentFps, 15);

  // Here the file itself holds 60, yet the getter answers 15. With the switch off, the stored
  // frame rate is not used even when it is there.
  write(hostFile(u"B"_s), R"({"desktop":{"currentFps":60}})");
  EXPECT_EQ(awaitTask(Hsm::getCurrentFps(u"B"_s)), 15);
  // An empty id is accepted here only because the switch is off; the same call answers false in
  // the next test, where it is on.
  EXPECT_TRUE(awaitTask(Hsm::updateEnableDesktopBackground(false, u""_s)));
}

TEST_F(HostStoreManagerTest, WithRecoveryOnDesktopChangesAreWrittenAndReadBack) {
  settings->recovery = true;
  // The file is read directly after the awaited update, with no wait in between: a desktop update
  // is on disk by the time its task completes.
  EXPECT_TRUE(awaitTask(Hsm::updateCurrentFps(30, u"A"_s)));
  EXPECT_EQ(object(hostFile(u"A"_s)).value(u"desktop"_s).toMap().value(u"currentFps"_s).toInteger(), 30);
  EXPECT_EQ(awaitTask(Hsm::getCurrentFps(u"A"_s)), 30);
  // The setter takes a number and the getter answers an enumerator: 4 comes back as speed and 2 as
  // intellect. Since intellect is also what a new record holds, speed has to come first; otherwise
  // a getter stuck on the default would go unnoticed.
  EXPECT_TRUE(awaitTask(Hsm::updateCurrentDesktopMode(4, u"A"_s)));
  EXPECT_EQ(awaitTask(Hsm::currentDesktopMode(u"A"_s)), DesktopMode::speed);
  EXPECT_TRUE(awaitTask(Hsm::updateCurrentDesktopMode(2, u"A"_s)));
  EXPECT_EQ(awaitTask(Hsm::currentDesktopMode(u"A"_s)), DesktopMode::intellect);
  EXPECT_TRUE(awaitTask(Hsm::updateRemoteDesktopProperty(u"{\"p\":1}"_s, u"A"_s)));
  EXPECT_EQ(awaitTask(Hsm::currentRemoteDesktopProperty(u"A"_s)), u"{\"p\":1}"_s);
  // A host without a stored property holds no value at all in its record, and the getter turns
  // that into an empty text.
  EXPECT_EQ(awaitTask(Hsm::currentRemoteDesktopProperty(u"other"_s)), u""_s);

  // Nothing is written for an empty id.
  EXPECT_FALSE(awaitTask(Hsm::updateCurrentFps(30, u""_s)));
  EXPECT_FALSE(awaitTask(Hsm::updateCurrentClarity(3, u""_s)));
  EXPECT_FALSE(awaitTask(Hsm::updateEnableDesktopBackground(false, u""_s)));

  // The diagnosis switch and the shared choices always read the defaults.
  EXPECT_TRUE(awaitTask(Hsm::updateEnableDesktopDiagnosis(true, u"A"_s)));
  EXPECT_TRUE(object(hostFile(u"A"_s)).value(u"desktop"_s).toMap().value(u"enableDesktopDiagnosis"_s).toBool());
  // These getters take no host id, so they have no way to pick a host's record. That is why true
  // can be in the file of "A" while the answer is still false.
  EXPECT_FALSE(Hsm::enableDesktopDiagnosis());
  EXPECT_EQ(Hsm::getResolutionType(), DesktopResolutionType::auto_);
  EXPECT_TRUE(Hsm::currentSendClipboardContent());
  EXPECT_TRUE(Hsm::currentAcceptClipboardContent());
  EXPECT_FALSE(Hsm::currentOperateRemoteMouse());
  EXPECT_FALSE(Hsm::currentSyncClipboardText());
  EXPECT_FALSE(Hsm::currentClipboardFileTransfer());
}

// The switch is off for the whole test, and yet each value set here comes back. These settings
// must not be put behind the switch together with the frame rate and the clarity.
TEST_F(HostStoreManagerTest, SettingsOutsideTheRecoverySwitchAreAlwaysWritten) {
  settings->recovery = false;
  EXPECT_TRUE(awaitTask(Hsm::updateAutomaticRcMute(true, u"A"_s)));
  EXPECT_TRUE(awaitTask(Hsm::updateEnablePrivacyScreen(true, u"A"_s)));
  EXPECT_TRUE(awaitTask(Hsm::updateBubbleAnchorPointScale(BubbleAnchorPointScale{0.5, 0.5}, u"A"_s)));
  EXPECT_TRUE(awaitTask(Hsm::setCloudRecordRememberSwitch(u"A"_s, true)));
  EXPECT_TRUE(awaitTask(Hsm::getAutomaticRcMute(u"A"_s)));
  EXPECT_TRUE(awaitTask(Hsm::enablePrivacyScreen(u"A"_s)));
  // The automatic privacy screen is a flag of its own: turning on the plain one two steps earlier
  // must leave it false.
  EXPECT_FALSE(awaitTask(Hsm::enablePrivacyScreenAuto(u"A"_s)));
  // The parentheses around the expected value are needed. Without them the preprocessor would take
  // the comma inside the braces for one between macro arguments.
  EXPECT_EQ(awaitTask(Hsm::bubbleAnchorPointScale(u"A"_s)), (BubbleAnchorPointScale{0.5, 0.5}));
  EXPECT_TRUE(awaitTask(Hsm::getCloudRecordRememberSwitch(u"A"_s)));
  EXPECT_EQ(awaitTask(Hsm::currentRenderMode(u"A"_s)), RenderMode::intellect);
  // The account decides which folder a record goes to. Once it is gone, an update fails even for a
  // host that is already cached and for a setting that the switch does not govern.
  signedIn.reset();
  EXPECT_FALSE(awaitTask(Hsm::updateAgreeDesktopDiagnosis(true, u"A"_s)));
}

TEST_F(HostStoreManagerTest, CredentialsLiveInTheCacheUntilTheFileIsReadAgain) {
  write(hostFile(u"h"_s), R"({"desktop":{"currentFps":30}})");
  // The first argument says whether the change also goes to the file. With false the code stays in
  // the cached record: the getter finds it, and the file has no "visitCode".
  awaitTask(Hsm::setVisitCode(false, u"h"_s, u"123456"_s));
  EXPECT_EQ(awaitTask(Hsm::getVisitCode(u"h"_s)), u"123456"_s);
  EXPECT_FALSE(object(hostFile(u"h"_s)).contains(u"visitCode"_s));
  // A read of the file replaces what was only in memory.
  EXPECT_FALSE(awaitTask(Hsm::getAutomaticRcMute(u"h"_s)));
  EXPECT_EQ(awaitTask(Hsm::getVisitCode(u"h"_s)), u""_s);

  // A setter on a host not cached reads the file first: its other fields survive the write.
  Hsm::resetCache();
  // With the cache empty, the setter has no record to start from. If it began with a new one
  // instead of the file's, the write would replace the stored frame rate of 30 with the default of
  // 15.
  awaitTask(Hsm::setVisitPassword(true, u"h"_s, u"pw"_s));
  // The completed setter is not taken as proof that the file is written, so the test waits for the
  // key to appear and then for the queue to run dry before it looks at the contents.
  ASSERT_TRUE(vn::test::waitUntil([&] { return object(hostFile(u"h"_s)).contains(u"visitPwd"_s); }, 5000));
  StoreIoQueue::share().waitForIdle();
  EXPECT_EQ(object(hostFile(u"h"_s)).value(u"desktop"_s).toMap().value(u"currentFps"_s).toInteger(), 30);
  EXPECT_EQ(awaitTask(Hsm::getVisitPassword(u"h"_s)), u"pw"_s);
}

// A session window saves the password the user typed while the host's other windows read and
// change its settings: a read of the file queued behind the save must see the saved password, not
// put the file's older record back in its place (the next window would then ask again).
TEST_F(HostStoreManagerTest, APasswordSavedToTheFileSurvivesAReadOfTheFileQueuedBehindIt) {
  settings->recovery = true;
  write(hostFile(u"h"_s), R"({"desktop":{"currentFps":30}})");
  // A QCoro task starts running as soon as it is called, so all five are under way on the same
  // host before the first is awaited. The order of these lines matters: the two reads at the end
  // have to be asked for after the password was saved.
  QCoro::Task<bool> muting = Hsm::updateAutomaticRcMute(true, u"h"_s);
  QCoro::Task<> saving = Hsm::setVisitPassword(true, u"h"_s, u"pw"_s);
  QCoro::Task<> typing = Hsm::setVisitType(2, true, u"h"_s);
  QCoro::Task<QVariantMap> folders = Hsm::getRemoteFileLastPath(u"h"_s);
  QCoro::Task<qint64> fps = Hsm::getCurrentFps(u"h"_s);
  // A task can be moved but not copied, so each one is handed over with std::move.
  EXPECT_TRUE(awaitTask(std::move(muting)));
  awaitTask(std::move(saving));
  awaitTask(std::move(typing));
  awaitTask(std::move(folders));
  // Because the switch is on, the answer is the 30 from the file; 15 would mean that a default
  // record had taken its place.
  EXPECT_EQ(awaitTask(std::move(fps)), 30);
  StoreIoQueue::share().waitForIdle();

  // The first pair of reads may be answered from the cache. After the reset the same questions
  // have to be answered from disk, so a password that survived in only one of the two places is
  // noticed.
  EXPECT_EQ(awaitTask(Hsm::getVisitPassword(u"h"_s)), u"pw"_s);
  EXPECT_EQ(awaitTask(Hsm::getVisitType(u"h"_s)), 2);
  Hsm::resetCache();
  EXPECT_EQ(awaitTask(Hsm::getVisitPassword(u"h"_s)), u"pw"_s);
  EXPECT_EQ(awaitTask(Hsm::getVisitType(u"h"_s)), 2);
  const QCborMap file = object(hostFile(u"h"_s));
  // The mute change was started before the password was saved, and the frame rate was there from
  // the beginning. Finding both in the end shows that the later saves did not write an older copy
  // of the record.
  EXPECT_TRUE(file.value(u"desktop"_s).toMap().value(u"automaticRcMute"_s).toBool());
  EXPECT_EQ(file.value(u"desktop"_s).toMap().value(u"currentFps"_s).toInteger(), 30);
}

TEST_F(HostStoreManagerTest, ClearingLoginInfoKeepsTheCodeTheKindAndTheRememberFlag) {
  // The first four setters are told not to save, so their values gather in the cached record; for
  // setVisitType that flag is the second argument. The password setter below does save, and it
  // writes the whole record. That is how the code, the kind and the name reach the file too.
  awaitTask(Hsm::setVisitCode(false, u"h"_s, u"code"_s));
  awaitTask(Hsm::setVisitType(2, false, u"h"_s));
  awaitTask(Hsm::setIsRememberPwd(u"h"_s, false, false));
  awaitTask(Hsm::setNameAndPwd(false, u"h"_s, u"admin"_s, u"sys"_s));
  awaitTask(Hsm::setVisitPassword(true, u"h"_s, u"pw"_s));
  const auto written = [this](const QString& key) {
    return vn::test::waitUntil([&] { return object(hostFile(u"h"_s)).contains(key); }, 5000);
  };
  ASSERT_TRUE(written(u"visitCode"_s));
  // The later comparison uses the values just as they are stored, so the code is compared without
  // being deciphered.
  const QCborMap before = object(hostFile(u"h"_s));
  EXPECT_EQ(before.value(u"sysName"_s).toString(), u"admin"_s);

  awaitTask(Hsm::clearLoginInfo(true, u"h"_s));
  // The system name was "admin" before, so its turning empty is the sign that the clearing has
  // reached the file. Checking earlier could still find the old contents.
  ASSERT_TRUE(vn::test::waitUntil([&] { return object(hostFile(u"h"_s)).value(u"sysName"_s).toString().isEmpty(); }, 5000));
  StoreIoQueue::share().waitForIdle();
  const QCborMap after = object(hostFile(u"h"_s));
  for (const QString& kept : {u"visitCode"_s, u"visitType"_s, u"isRememberPwd"_s}) {
    EXPECT_EQ(after.value(kept), before.value(kept)) << kept.toStdString();
  }
  // A field that is missing would pass as well, since toString() of an undefined value is an empty
  // string.
  for (const QString& cleared : {u"sysPwd"_s, u"visitPwd"_s}) {
    EXPECT_EQ(after.value(cleared).toString(), u""_s) << cleared.toStdString();
  }
  // The flag was set to false above and survived the clearing, so finding true in the file can
  // only come from this call.
  EXPECT_TRUE(awaitTask(Hsm::updateIsRememberPwd(true, u"h"_s)));
  EXPECT_TRUE(object(hostFile(u"h"_s)).value(u"isRememberPwd"_s).toBool());
}

TEST_F(HostStoreManagerTest, OverlappingChangesOfOneHostAllReachTheFile) {
  // Only the frame rate needs the switch; the mute and privacy changes are written without it.
  settings->recovery = true;
  // All four changes are started before any is awaited. If one of them worked on a copy of the
  // record taken before another's change, its write would drop that other field again.
  QCoro::Task<bool> a = Hsm::updateAutomaticRcMute(true, u"h"_s);
  QCoro::Task<bool> b = Hsm::updateEnablePrivacyScreenAuto(true, u"h"_s);
  QCoro::Task<bool> c = Hsm::updateCurrentFps(60, u"h"_s);
  QCoro::Task<> d = Hsm::setVisitCode(true, u"h"_s, u"c"_s);
  EXPECT_TRUE(awaitTask(std::move(a)));
  EXPECT_TRUE(awaitTask(std::move(b)));
  EXPECT_TRUE(awaitTask(std::move(c)));
  awaitTask(std::move(d));
  // Waiting for the key alone would end too early: a record writes "visitCode" even while it is
  // empty, so any of the three desktop updates already puts the key there. Only a text that is not
  // empty shows that the code itself has arrived.
  ASSERT_TRUE(vn::test::waitUntil([&] { return object(hostFile(u"h"_s)).contains(u"visitCode"_s) &&
                                                 !object(hostFile(u"h"_s)).value(u"visitCode"_s).toString().isEmpty(); },
                                  5000));
  StoreIoQueue::share().waitForIdle();
  const QCborMap desktop = object(hostFile(u"h"_s)).value(u"desktop"_s).toMap();
  EXPECT_TRUE(desktop.value(u"automaticRcMute"_s).toBool());
  EXPECT_TRUE(desktop.value(u"enablePrivacyScreenAuto"_s).toBool());
  EXPECT_EQ(desktop.value(u"currentFps"_s).toInteger(), 60);
}

TEST_F(HostStoreManagerTest, FileManagerFoldersAreWrittenOnlyWhenTheyChange) {
  write(hostFile(u"h"_s), R"({"remoteFile":{"lastLocalPath":"/l","lastRemotePath":"C:/r","historyRemotePath":["C:/r"]}})");
  // The raw bytes are kept because they show any rewrite: the file holds nothing but "remoteFile",
  // and a saved record would add its other fields. The call below passes the three values already
  // stored, and it answers true although it has nothing to write.
  const QByteArray before = read(hostFile(u"h"_s));
  EXPECT_TRUE(awaitTask(Hsm::setRemoteFileLastPath(QStringList{u"C:/r"_s}, u"/l"_s, u"C:/r"_s, u"h"_s)));
  StoreIoQueue::share().waitForIdle();
  EXPECT_EQ(read(hostFile(u"h"_s)), before);

  // An argument of std::nullopt means that the stored value stays. Only the local path goes from
  // "/l" to "/l2"; the remote path and the history must come through the write unchanged.
  EXPECT_TRUE(awaitTask(Hsm::setRemoteFileLastPath(std::nullopt, u"/l2"_s, std::nullopt, u"h"_s)));
  ASSERT_TRUE(vn::test::waitUntil([&] { return read(hostFile(u"h"_s)) != before; }, 5000));
  StoreIoQueue::share().waitForIdle();
  const QVariantMap paths = awaitTask(Hsm::getRemoteFileLastPath(u"h"_s));
  EXPECT_EQ(paths.value(u"lastLocalPath"_s).toString(), u"/l2"_s);
  EXPECT_EQ(paths.value(u"lastRemotePath"_s).toString(), u"C:/r"_s);
  EXPECT_EQ(paths.value(u"historyRemotePath"_s).toStringList(), QStringList{u"C:/r"_s});
}

TEST_F(HostStoreManagerTest, TheCacheFollowsTheSignedInAccount) {
  signedIn.reset();
  EXPECT_FALSE(awaitTask(Hsm::updateCache(u"h"_s)));
  EXPECT_EQ(Hsm::cachedRecord(u"h"_s), nullptr);
  signedIn = u"b"_s;
  // The result tells whether the cache changed. The first call for "h" loads a record and answers
  // true; the second finds it there for the same account and answers false.
  EXPECT_TRUE(awaitTask(Hsm::updateCache(u"h"_s)));
  EXPECT_EQ(Hsm::cachedAccount(u"h"_s), u"b"_s);
  EXPECT_FALSE(awaitTask(Hsm::updateCache(u"h"_s)));

  // The cache is filled under two accounts: "h" and "g" while "b" is signed in, then "k" while "a"
  // is.
  awaitTask(Hsm::setVisitType(1, false, u"g"_s));
  signedIn = u"a"_s;
  awaitTask(Hsm::setVisitType(1, false, u"k"_s));
  EXPECT_EQ(awaitTask(Hsm::getCurrentFps(u"x"_s)), 15);  // the shared default record, cached under "a"
  // Deleting goes by the account that a record was cached under, not by the one signed in now. So
  // "h" and "g" go, while "k" and the shared default record under the empty id stay.
  Hsm::deleteHostStoreInfo(u"b"_s);
  EXPECT_EQ(Hsm::cachedRecord(u"h"_s), nullptr);
  EXPECT_EQ(Hsm::cachedRecord(u"g"_s), nullptr);
  EXPECT_NE(Hsm::cachedRecord(u"k"_s), nullptr);
  EXPECT_NE(Hsm::cachedRecord(u""_s), nullptr);
}

TEST_F(HostStoreManagerTest, TheAccountConfigurationKeepsNonZeroServerLines) {
  EXPECT_TRUE(awaitTask(Hsm::updateServerLineByRemoteId(u"a"_s, u"123"_s, 2)));
  EXPECT_TRUE(awaitTask(Hsm::updateServerLineByFastCode(u"a"_s, u"k9"_s, 5)));
  EXPECT_EQ(awaitTask(Hsm::currentServerLineByRemoteId(u"a"_s, u"123"_s)), 2);
  EXPECT_EQ(awaitTask(Hsm::currentServerLineByFastCode(u"a"_s, u"k9"_s)), 5);
  // Setting the line to 0 removes the entry, and a host without an entry reads as 0. The getter
  // alone could not tell a stored 0 from a removed one, so the file's map is checked too.
  EXPECT_TRUE(awaitTask(Hsm::updateServerLineByRemoteId(u"a"_s, u"123"_s, 0)));
  EXPECT_EQ(awaitTask(Hsm::currentServerLineByRemoteId(u"a"_s, u"123"_s)), 0);
  EXPECT_TRUE(object(hostConfigFile()).value(u"serverLineByRemoteId"_s).toMap().isEmpty());
  EXPECT_TRUE(awaitTask(Hsm::updateUserProperty(u"{\"u\":1}"_s, u"a"_s)));
  EXPECT_EQ(awaitTask(Hsm::currentRemoteUserProperty(u"a"_s)), u"{\"u\":1}"_s);
  // The line set by fast code is still 5 after two later updates of other parts, so an update has
  // to change the stored configuration and not build a new one.
  EXPECT_EQ(awaitTask(Hsm::getAccountHostConfig(u"a"_s)).serverLineByFastCode(u"k9"_s), 5);

  // Two hosts' lines set at once both stay.
  QCoro::Task<bool> one = Hsm::updateServerLineByRemoteId(u"a"_s, u"1"_s, 1);
  QCoro::Task<bool> two = Hsm::updateServerLineByRemoteId(u"a"_s, u"2"_s, 2);
  EXPECT_TRUE(awaitTask(std::move(one)));
  EXPECT_TRUE(awaitTask(std::move(two)));
  // The line set first is the one to check: it would be lost if the second update had started from
  // a configuration read before the first was written.
  EXPECT_EQ(awaitTask(Hsm::currentServerLineByRemoteId(u"a"_s, u"1"_s)), 1);

  EXPECT_FALSE(awaitTask(Hsm::updateUserProperty(u"x"_s, u""_s)));
  EXPECT_FALSE(awaitTask(Hsm::updateAccountHostConfig(AccountHostConfigModel::fromJson({}), u""_s)));
}

TEST_F(HostStoreManagerTest, TheCloudRecordingConfirmationNeedsAnAccount) {
  signedIn.reset();
  EXPECT_FALSE(awaitTask(Hsm::getCloudRecordSettingCloseConfirm()));
  // This setter answers nothing, so the missing folder is the only evidence that a signed-out call
  // has stored nothing.
  awaitTask(Hsm::setCloudRecordSettingCloseConfirm(true));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"D/Pexa/Tarvel/accounts"_s)));
  signedIn = u"a"_s;
  awaitTask(Hsm::setCloudRecordSettingCloseConfirm(true));
  EXPECT_TRUE(awaitTask(Hsm::getCloudRecordSettingCloseConfirm()));
}

TEST_F(HostStoreManagerTest, ServiceSettingsAreForwardedAndFalseWhileUnset) {
  EXPECT_FALSE(Hsm::getAiReportSettingCloseConfirm());
  EXPECT_FALSE(Hsm::isEnableFullScreenControl());
  EXPECT_TRUE(Hsm::setAiReportSettingCloseConfirm(true));
  EXPECT_TRUE(Hsm::getAiReportSettingCloseConfirm());
  // The result says that the setting was accepted and not what it is now: storing false also
  // answers true.
  EXPECT_TRUE(Hsm::setRemoteControlSettingCloseConfirm(false));
  EXPECT_EQ(settings->remoteControlCloseConfirm, false);
  settings->fullScreen = true;
  EXPECT_TRUE(Hsm::isEnableFullScreenControl());
}

// Notes its steps in the order they happen. The sleep suspends the hand-over in the middle, so the
// test can see whether the manager waits for the whole task before it calls
// windowsSwitchVersion().
class RecordingSwitch final : public ISwitchVersion {
 public:
  QCoro::Task<> startSwitchVersion() override {
    steps << u"start"_s;
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    steps << u"handed over"_s;
  }
  void windowsSwitchVersion() override { steps << u"switch"_s; }
  QStringList steps;
};

TEST_F(HostStoreManagerTest, SwitchingVersionAnswersAtOnceAndSwitchesAfterTheHandOver) {
  // With nothing installed the answer is still true, and only the log tells that no switch took
  // place.
  EXPECT_TRUE(Hsm::switchVersion());
  EXPECT_TRUE(log.contains(u"[host_store_manager] [switchVersion] no version switch installed"_s));
  auto version = std::make_shared<RecordingSwitch>();
  Hsm::setSwitchVersion(version);
  EXPECT_TRUE(Hsm::switchVersion());
  // The first step is already noted because a QCoro task runs up to its first suspension when it
  // is called. The other two need the event loop, which gets its turn only in the wait below.
  EXPECT_EQ(version->steps, QStringList{u"start"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return version->steps.size() == 3; }, 5000));
  EXPECT_EQ(version->steps, (QStringList{u"start"_s, u"handed over"_s, u"switch"_s}));
  // The switch is installed through a static function and would otherwise still be there for the
  // tests that follow.
  Hsm::setSwitchVersion(nullptr);
}

TEST(ClientFeaturesStoreManagerTest, HoldsTheDefaultSwitchesUntilTheStartUpReplacesThem) {
  ClientFeaturesStoreManager& manager = ClientFeaturesStoreManager::share();
  // The manager is shared by the whole process, so the defaults have to be checked before this
  // test replaces them.
  EXPECT_EQ(manager.clientFeatures(), ClientFeatures::fromJson(QJsonObject()));
  ClientFeatures loaded = ClientFeatures::fromJson(QJsonObject{{u"cloudfiles_login_url"_s, u"https://files.example"_s}});
  manager.setClientFeatures(loaded);
  EXPECT_EQ(manager.clientFeatures().cloudfilesLoginUrl, u"https://files.example"_s);
}

}  // namespace
