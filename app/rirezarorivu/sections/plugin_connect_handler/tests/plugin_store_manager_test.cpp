#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include "main_window_host.h"
#include "multi_window_hub.h"
#include "plugin_store_fixture.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store_test;
using vn::test::awaitTask;

namespace {

const QString kSessionKey = u"remoteScreen?remoteId=A&pluginType=0"_s;
const QString kPassword = u"Sys-Pa55-Secret"_s;

class PluginStoreManagerTest : public PluginStoreTest {};

}  // namespace

TEST_F(PluginStoreManagerTest, RegistersEveryMessageOnceWithoutATarget) {
  const QStringList names = PluginStoreManager::messageNames();
  EXPECT_EQ(names.size(), 107);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(AppMainWindowsListenerManager::share().recordCount(), 107);
  EXPECT_EQ(names.first(), u"HostStoreIsRememberPwd"_s);
  EXPECT_EQ(names.at(30), u"methodGetRemoteControlSettingCloseConfirm"_s);
  EXPECT_EQ(names.at(49), u"HostStoreGetCurrentFps"_s);
  EXPECT_EQ(names.at(95), u"methodCheekFirstRemoteDesktopGuide"_s);
  EXPECT_EQ(names.last(), u"HostStoreOpenMicrophoneDlg"_s);
  // A message sent with a target still reaches the untargeted handler.
  EXPECT_EQ(receive(u"methodSwitchVersion"_s, cborMap(u"methodTargetId"_s, u"notConfig"_s)),
            QCborValue(true));
}

TEST_F(PluginStoreManagerTest, CredentialsRoundTripAndClearingKeepsCodeAndKind) {
  PluginStoreManager::setNameAndPwd(u"A"_s, u"admin"_s, kPassword);
  PluginStoreManager::setVisitPwd(u"A"_s, u"visit-pw"_s);
  PluginStoreManager::setVisitType(u"A"_s, 2);
  PluginStoreManager::setVisitCode(u"123456789"_s, u"code-1"_s);
  StoreIoQueue::share().waitForIdle();
  EXPECT_EQ(awaitTask(PluginStoreManager::getSysName(u"A"_s)), u"admin"_s);
  EXPECT_EQ(awaitTask(PluginStoreManager::getSysPassword(u"A"_s)), kPassword);
  EXPECT_EQ(awaitTask(PluginStoreManager::getSysVisitType(u"A"_s)), 2);
  // Partner IDs are kept under the "k" pseudo remote id.
  EXPECT_EQ(awaitTask(HostStoreManager::getVisitCode(u"k123456789"_s)), u"code-1"_s);
  EXPECT_EQ(awaitTask(PluginStoreManager::getVisitCode(u"123456789"_s)), u"code-1"_s);
  EXPECT_EQ(awaitTask(PluginStoreManager::getVisitCode(u"K123456789"_s)), QString());
  EXPECT_TRUE(awaitTask(PluginStoreManager::isRememberPwd(u"A"_s))) << "true when never set";

  receive(u"HostStoreSetVisitCode"_s,
          cborMap(u"remoteid"_s, u"A"_s, u"visitCode"_s, u"code-A"_s, u"isSyncLocal"_s, true));
  receive(u"HostStoreClearLoginInfo"_s, cborMap(u"remoteid"_s, u"A"_s, u"isSyncLocal"_s, true));
  EXPECT_EQ(awaitTask(HostStoreManager::getSysName(u"A"_s)), QString());
  EXPECT_EQ(awaitTask(HostStoreManager::getSysPassword(u"A"_s)), QString());
  EXPECT_EQ(awaitTask(HostStoreManager::getVisitPassword(u"A"_s)), QString());
  EXPECT_EQ(awaitTask(HostStoreManager::getVisitCode(u"A"_s)), u"code-A"_s);
  EXPECT_EQ(awaitTask(HostStoreManager::getVisitType(u"A"_s)), 2);
  // Written to the file, and no secret in any log line.
  HostStoreManager::resetCache();
  EXPECT_EQ(awaitTask(HostStoreManager::getVisitCode(u"A"_s)), u"code-A"_s);
  EXPECT_FALSE(log.contains(kPassword));
  EXPECT_FALSE(log.contains(u"code-A"_s));
}

TEST_F(PluginStoreManagerTest, StoredSecretsAnswerOnlyTheMainEngineAndSessionWindows) {
  registerWindow(kSessionKey, 3, u"remote"_s);
  registerWindow(u"badgeChat_A"_s, 5, u"badgeChat"_s);
  awaitTask(HostStoreManager::setNameAndPwd(false, u"A"_s, u"admin"_s, kPassword));
  awaitTask(HostStoreManager::setVisitPassword(false, u"A"_s, kPassword + u"v"_s));
  awaitTask(HostStoreManager::setVisitCode(false, u"A"_s, kPassword + u"c"_s));
  services->creditKeys.insert(u"A"_s, kPassword + u"k"_s);
  const std::initializer_list<std::pair<QString, QString>> secrets = {
      {u"HostStoreGetSysPassword"_s, kPassword},
      {u"HostStoreGetVisitPwd"_s, kPassword + u"v"_s},
      {u"HostStoreGetVisitCode"_s, kPassword + u"c"_s},
      {u"HostStoreGetCreditPwd"_s, kPassword + u"k"_s},
  };
  for (const auto& [method, secret] : secrets) {
    SCOPED_TRACE(method.toStdString());
    const QCborMap payload = cborMap(u"remoteid"_s, u"A"_s);
    EXPECT_EQ(receive(method, payload, 5), QCborValue(u""_s));
    EXPECT_TRUE(log.contains(u"refused "_s + method + u" to window 5"_s));
    EXPECT_EQ(receive(method, payload, 9), QCborValue(u""_s)) << "a window the registry does not know";
    EXPECT_EQ(receive(method, payload, 3), QCborValue(secret));
    EXPECT_EQ(receive(method, payload, 0), QCborValue(secret));
  }
  // Non-secret fields answer everyone.
  EXPECT_EQ(receive(u"HostStoreGetSysName"_s, cborMap(u"remoteid"_s, u"A"_s), 5), QCborValue(u"admin"_s));
  EXPECT_FALSE(log.contains(kPassword));
}

TEST_F(PluginStoreManagerTest, MalformedPayloadsAnswerNullAndChangeNoStore) {
  awaitTask(HostStoreManager::setNameAndPwd(true, u"A"_s, u"admin"_s, kPassword));
  StoreIoQueue::share().waitForIdle();
  const QByteArray before = read(hostFile(u"A"_s));
  ASSERT_FALSE(before.isEmpty());
  const QCborArray list{u"A"_s, u"x"_s};
  struct Case {
    const char* method;
    QCborValue payload;
  };
  const QList<Case> cases = {
      {"HostStoreSetNameAndPwd", list},
      {"HostStoreSetNameAndPwd", cborMap(u"remoteid"_s, u"A"_s, u"name"_s, QCborArray{u"x"_s}, u"pwd"_s,
                                         u"p"_s, u"isSyncLocal"_s, true)},
      {"HostStoreSetVisitPwd",
       cborMap(u"remoteid"_s, u"A"_s, u"visitPwd"_s, QCborMap(), u"isSyncLocal"_s, true)},
      {"HostStoreSetVisitPwd", cborMap(u"remoteid"_s, u"A"_s, u"isSyncLocal"_s, true)},
      {"HostStoreSetVisitType", cborMap(u"remoteid"_s, u"A"_s, u"visitType"_s, true, u"isSyncLocal"_s, true)},
      {"HostStoreSetIsRememberPwd",
       cborMap(u"remoteid"_s, u"A"_s, u"flag"_s, QCborArray(), u"isSyncLocal"_s, true)},
      {"HostStoreClearLoginInfo", list},
      {"HostStoreUpdateIsRememberPwd", cborMap(u"remoteid"_s, QCborArray{u"A"_s}, u"flag"_s, false)},
      {"HostStoreUpdateCurrentFps", cborMap(u"remoteid"_s, u"A"_s, u"fps"_s, true)},
      {"HostStoreUpdateAutomaticRcMute", cborMap(u"remoteid"_s, u"A"_s, u"enable"_s, QCborMap())},
      {"HostStoreUpdateAutomaticRcMute", list},
      {"HostStoreSetRemoteFileLastAccessPath",
       cborMap(u"remoteid"_s, u"A"_s, u"lastLocalPath"_s, 7, u"lastRemotePath"_s, u"/r"_s,
               u"historyRemotePath"_s, QCborValue(QCborValue::Null))},
      {"HostStoreSetRemoteFileLastAccessPath",
       cborMap(u"remoteid"_s, u"A"_s, u"lastLocalPath"_s, u"/l"_s, u"lastRemotePath"_s, u"/r"_s,
               u"historyRemotePath"_s, QCborArray{u"/a"_s, 3})},
      {"HostStoreUpdateRemoteUserProperty", list},
      {"methodSetCloudRecordSettingCloseConfirm", list},
      {"methodSetRemoteControlSettingCloseConfirm", cborMap(u"isCloseConfirm"_s, QCborArray())},
      {"HostStoreCancelCreditApply", cborMap(u"remoteid"_s, u"not-a-number"_s, u"sid"_s, u"s"_s)},
      {"UpdateAccountHostConfigModel", cborMap(u"accountName"_s, u"a"_s, u"jsonString"_s, u"{broken"_s)},
      {"methodSetNeedCustomGuide", cborMap(u"enable"_s, false, u"key"_s, QCborMap())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + vn::toolkit::cborToJsonText(c.payload).toStdString());
    EXPECT_TRUE(receive(QString::fromLatin1(c.method), c.payload).isNull());
  }
  EXPECT_EQ(read(hostFile(u"A"_s)), before);
  HostStoreManager::resetCache();
  EXPECT_EQ(awaitTask(HostStoreManager::getSysPassword(u"A"_s)), kPassword);
  EXPECT_FALSE(QFileInfo::exists(hostConfigFile()));
  EXPECT_FALSE(settings->remoteControlCloseConfirm.has_value());
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u""_s)), QVariant());
  // A refused payload names the key in the console line, never the value.
  for (const QString& line : printed) EXPECT_FALSE(line.contains(kPassword));
}

TEST_F(PluginStoreManagerTest, AccountHostConfigurationWritesOnlyForANamedAccount) {
  EXPECT_EQ(
      receive(u"HostStoreUpdateRemoteUserProperty"_s, cborMap(u"accountName"_s, u""_s, u"json"_s, u"{}"_s)),
      QCborValue(false));
  EXPECT_FALSE(QFileInfo::exists(hostConfigFile()));
  EXPECT_TRUE(awaitTask(PluginStoreManager::updateRemoteUserProperty(u"{\"x\":1}"_s, u"a"_s)));
  EXPECT_EQ(awaitTask(PluginStoreManager::currentRemoteUserProperty(u"a"_s)), u"{\"x\":1}"_s);
  EXPECT_TRUE(awaitTask(PluginStoreManager::updateServerLineByRemoteId(u"a"_s, u"A"_s, 3)));
  EXPECT_TRUE(awaitTask(PluginStoreManager::updateServerLineByFastCode(u"a"_s, u"123"_s, 4)));
  EXPECT_EQ(awaitTask(PluginStoreManager::currentServerLineByRemoteId(u"a"_s, u"A"_s)), 3);
  EXPECT_EQ(awaitTask(PluginStoreManager::currentServerLineByFastCode(u"a"_s, u"123"_s)), 4);
  EXPECT_TRUE(awaitTask(PluginStoreManager::updateServerLineByRemoteId(u"a"_s, u"A"_s, 0)));
  EXPECT_EQ(awaitTask(PluginStoreManager::currentServerLineByRemoteId(u"a"_s, u"A"_s)), 0);
  EXPECT_FALSE(object(hostConfigFile()).value(u"serverLineByRemoteId"_s).toMap().contains(u"A"_s));

  const QCborMap whole =
      ordered(receive(u"GetAccountHostConfigModel"_s, cborMap(u"accountName"_s, u"a"_s)).toString().toUtf8());
  EXPECT_EQ(whole.size(), 4);
  EXPECT_EQ(whole.value(u"serverLineByFastCode"_s).toMap().value(u"123"_s).toInteger(), 4);
  receive(u"UpdateAccountHostConfigModel"_s,
          cborMap(u"accountName"_s, u"a"_s, u"jsonString"_s, u"{\"cloudRecordSettingCloseConfirm\":true}"_s));
  EXPECT_TRUE(awaitTask(PluginStoreManager::getCloudRecordSettingCloseConfirm()));
  EXPECT_EQ(awaitTask(PluginStoreManager::currentServerLineByFastCode(u"a"_s, u"123"_s)), 0)
      << "replaced whole";
  receive(u"UpdateAccountHostConfigModel"_s, cborMap(u"accountName"_s, u"a"_s, u"jsonString"_s, u"[1]"_s));
  EXPECT_TRUE(awaitTask(PluginStoreManager::getCloudRecordSettingCloseConfirm())) << "a list changes nothing";

  signedIn.reset();
  EXPECT_FALSE(awaitTask(PluginStoreManager::getCloudRecordSettingCloseConfirm()));
  awaitTask(PluginStoreManager::setCloudRecordSettingCloseConfirm(false));
  signedIn = u"a"_s;
  EXPECT_TRUE(awaitTask(PluginStoreManager::getCloudRecordSettingCloseConfirm()));
}

TEST_F(PluginStoreManagerTest, SettingsSwitchesHaveTheirDefaultsBeforeTheSettingsLoad) {
  EXPECT_TRUE(awaitTask(PluginStoreManager::getRemoteControlSettingCloseConfirm()));
  EXPECT_FALSE(awaitTask(PluginStoreManager::isRemoteSettingRecovery()));
  EXPECT_FALSE(awaitTask(PluginStoreManager::isRemoteControlSettingFullScreen()));
  EXPECT_FALSE(awaitTask(PluginStoreManager::isRemoteControlSettingMoveUpShowTitle()));
  EXPECT_EQ(awaitTask(PluginStoreManager::screenVideoPath()), QString());
  EXPECT_EQ(receive(u"GetRemotePrivacySettings"_s), QCborValue(QCborArray{true, true}));
  EXPECT_EQ(receive(u"methodGetAiReportSettingCloseConfirm"_s), QCborValue(false));

  settings->recovery = true;
  settings->fullScreen = true;
  services->flags[VNRcConfigKeys::remoteControlCloseConfirm] = false;
  services->flags[VNRcConfigKeys::transferFileByFastcode] = false;
  services->texts[VNRcConfigKeys::screenshotsPath] = u"/shots"_s;
  EXPECT_FALSE(awaitTask(PluginStoreManager::getRemoteControlSettingCloseConfirm()));
  EXPECT_TRUE(awaitTask(PluginStoreManager::isRemoteSettingRecovery()));
  EXPECT_EQ(receive(u"HostStoreCurrentEnableSyncRemotePerm"_s), QCborValue(true));
  EXPECT_TRUE(awaitTask(PluginStoreManager::isRemoteControlSettingFullScreen()));
  EXPECT_EQ(awaitTask(PluginStoreManager::screenVideoPath()), u"/shots"_s);
  EXPECT_EQ(receive(u"GetRemotePrivacySettings"_s), QCborValue(QCborArray{true, false}));
  awaitTask(PluginStoreManager::setRemoteControlSettingCloseConfirm(true));
  awaitTask(PluginStoreManager::setAiReportSettingCloseConfirm(true));
  EXPECT_EQ(settings->remoteControlCloseConfirm, true);
  EXPECT_EQ(settings->aiReport, true);
  EXPECT_TRUE(awaitTask(PluginStoreManager::switchVersion()));
}

TEST_F(PluginStoreManagerTest, WindowHousekeepingFindsRemovesAndClosesByKeyCode) {
  registerWindow(kSessionKey, 3, u"remote"_s);
  registerWindow(u"remoteScreen?remoteId=B&pluginType=3"_s, 4, u"remote"_s);
  EXPECT_EQ(receive(u"FindAllPluginConnectWindowIdList"_s), QCborValue(u"[3, 4]"_s));
  EXPECT_EQ(receive(u"FindWindowIdListWithRemoteId"_s, cborMap(u"remoteId"_s, u"C"_s)), QCborValue(u"[]"_s));
  EXPECT_EQ(receive(u"FindWindowIdListWithRemoteId"_s, cborMap(u"remoteId"_s, u"B"_s, u"pluginType"_s, 3)),
            QCborValue(u"[4]"_s));
  EXPECT_EQ(receive(u"FindWindowIdListWithRemoteId"_s, cborMap(u"remoteId"_s, QCborValue(QCborValue::Null))),
            QCborValue(u"[3, 4]"_s));
  EXPECT_TRUE(receive(u"FindWindowIdListWithRemoteId"_s, cborMap(u"remoteId"_s, u"A"_s, u"pluginType"_s, 25))
                  .isNull());

  const QCborMap outOfRange =
      cborMap(u"remoteid"_s, u"A"_s, u"fastcode"_s, u""_s, u"isFastcode"_s, false, u"pluginType"_s, 25);
  EXPECT_TRUE(receive(u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s, outOfRange).isNull());
  EXPECT_TRUE(AppMainWindowManager::share().entry(kSessionKey));
  // A session opened by partner ID still goes by its remote id.
  awaitTask(PluginStoreManager::RemoveKeycodeDataMapAfterSubWindowHideInCloseProgress(
      u"123"_s, true, PluginType::desktop, u"A"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(kSessionKey));

  // The voice window first, then the three permission windows, each only when registered.
  host.openIds = {3, 4, 7, 8};
  registerWindow(u"badgeKMRemotePermissionOption_2_A"_s, 8, u"badgeKMRemotePermissionOption"_s);
  registerWindow(u"badgeVoiceSelfStart_A"_s, 7, u"badgeVoiceSelfStart"_s);
  receive(u"methodCloseRemoteOtherSubWindow"_s, cborMap(u"remoteid"_s, u"A"_s));
  EXPECT_EQ(services->calls, (QStringList{u"release badgeVoiceSelfStart_A"_s,
                                          u"release badgeKMRemotePermissionOption_2_A"_s}));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeVoiceSelfStart_A"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeKMRemotePermissionOption_2_A"_s));
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"remoteScreen?remoteId=B&pluginType=3"_s));
  services->calls.clear();
  receive(u"methodCloseRemoteOtherSubWindow"_s, cborMap(u"remoteid"_s, u""_s));
  EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(PluginStoreManagerTest, DisconnectMessagesPickTheIdAndSwallowTheirErrors) {
  PluginStoreManager::sendChannelControlClose(u"123"_s, true, PluginType::file, u"A"_s);
  receive(u"methodChannelControlClose"_s, cborMap(u"pluginType"_s, 0, u"remoteId"_s, u"A"_s, u"fastCode"_s,
                                                  u"123"_s, u"isFastCode"_s, false));
  EXPECT_TRUE(receive(u"methodChannelControlClose"_s, cborMap(u"pluginType"_s, 30, u"remoteId"_s, u"A"_s,
                                                              u"fastCode"_s, u""_s, u"isFastCode"_s, false))
                  .isNull());
  EXPECT_EQ(services->calls, (QStringList{u"disconnect 123 3"_s, u"disconnect A 0"_s}));
  services->calls.clear();
  const auto tag = [](qint64 type) {
    return cborMap(u"fastCode"_s, u"123"_s, u"remoteId"_s, u"A"_s, u"isFastCode"_s, true, u"pluginType"_s,
                   type);
  };
  receive(u"pluginDisconnectTag"_s, tag(13));
  EXPECT_EQ(services->calls, (QStringList{u"disconnect 123 13"_s, u"closeChat 123"_s}));
  services->calls.clear();
  receive(u"pluginDisconnectTag"_s, tag(0));
  EXPECT_EQ(services->calls, (QStringList{u"disconnect 123 0"_s, u"resetCounter 123"_s, u"closeChat 123"_s}));

  EXPECT_TRUE(awaitTask(PluginStoreManager::fastCodeCtrlHistory(u"123"_s, 0, u"c"_s)));
  services->recordSucceeds = false;
  EXPECT_FALSE(awaitTask(PluginStoreManager::fastCodeCtrlHistory(u"123"_s, 0, u"c"_s)));
  EXPECT_EQ(receive(u"fastcodeCtrlHistory"_s, QCborArray()), QCborValue(false));
}

TEST_F(PluginStoreManagerTest, AuthorisationKeysMergeAndCancelTakesAnIntegerId) {
  services->creditKeys.insert(u"B"_s, u"old"_s);
  PluginStoreManager::setCreditPwd({{u"A"_s, u"key-a"_s}, {u"B"_s, u""_s}});
  receive(u"HostStoreSetCreditPwd"_s, cborMap(u"creditPwd"_s, cborMap(u"C"_s, 5)));  // not all texts: nothing
  EXPECT_EQ(services->creditKeys, (QMap<QString, QString>{{u"A"_s, u"key-a"_s}}));
  EXPECT_EQ(awaitTask(PluginStoreManager::getCreditPwd(u"A"_s)), u"key-a"_s);
  receive(u"HostStoreSetCreditSignature"_s, cborMap(u"creditSignature"_s, u"sig"_s));
  EXPECT_EQ(receive(u"HostStoreGetCreditSignature"_s), QCborValue(u"sig"_s));
  signedIn.reset();
  receive(u"HostStoreSetCreditSignature"_s, cborMap(u"creditSignature"_s, u"other"_s));
  EXPECT_EQ(services->signature, u"sig"_s);
  PluginStoreManager::cancelCreditApply(u"42"_s, u"s1"_s);
  EXPECT_TRUE(services->calls.contains(u"deleteCreditApplying 42 s1"_s));
}

TEST_F(PluginStoreManagerTest, TheHubStampsTheSenderAndItsAnswerLogShowsSecretsOnlyAsDigests) {
  qputenv("VN_WINDOW_TEST_SEAM", "1");
  QWidget mainWindow;
  QString error;
  const bool started = startMainWindowHost(
      &mainWindow,
      [] { PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager::share()); },
      &error);
  qunsetenv("VN_WINDOW_TEST_SEAM");
  ASSERT_TRUE(started) << error.toStdString();
  registerWindow(kSessionKey, 3, u"remote"_s);
  registerWindow(u"badgeChat_A"_s, 5, u"badgeChat"_s);
  awaitTask(HostStoreManager::setNameAndPwd(false, u"A"_s, u"admin"_s, kPassword));
  const QCborMap payload = cborMap(u"remoteid"_s, u"A"_s);
  EXPECT_EQ(awaitTask(mainWindowHub()->invokeAs(5, 0, u"HostStoreGetSysPassword"_s, payload)),
            QCborValue(u""_s));
  EXPECT_TRUE(log.contains(u"refused HostStoreGetSysPassword to window 5"_s));
  EXPECT_EQ(awaitTask(mainWindowHub()->invokeAs(3, 0, u"HostStoreGetSysPassword"_s, payload)),
            QCborValue(kPassword));
  stopMainWindowHost();

  QFile answers(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/window-answers.jsonl"_s);
  ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
  const QByteArray text = answers.readAll();
  const QByteArray digest =
      "sha256:" + QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Sha256).toHex();
  EXPECT_TRUE(text.contains("\"from\":3") && text.contains(digest)) << text.toStdString();
  EXPECT_FALSE(text.contains(kPassword.toUtf8()));
  EXPECT_FALSE(log.contains(kPassword));
}
