/*
 * Checks the per-host desktop and file manager settings from the message that arrives down to the
 * JSON file on disk. Most steps send a HostStore message through receive, which also waits for
 * queued writes, and then compare the answer with the file of host A. The sync switch,
 * settings->recovery, decides for one group of settings whether the host's own record or a shared
 * default is used, while another group is stored regardless of it. Direct PluginStoreManager calls
 * cover typed values; where such a call is followed by a look at the file, the test must wait for
 * StoreIoQueue itself.
 */
#include <QtCore/QFileInfo>

#include "plugin_store_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store_test;
using vn::test::awaitTask;

namespace {

class PluginStoreDesktopTest : public PluginStoreTest {
 protected:
  // Reads the file itself rather than asking the manager, so it proves that a value reached the
  // disk. A missing key gives an undefined value.
  QCborValue desktopValue(const QString& key) {
    return object(hostFile(u"A"_s)).value(u"desktop"_s).toMap().value(key);
  }
  static QCborMap forA(const QString& key, const QCborValue& value) {
    return cborMap(u"remoteid"_s, u"A"_s, key, value);
  }
};

}  // namespace

TEST_F(PluginStoreDesktopTest, SyncSwitchDecidesWhetherFollowingSettingsAreKept) {
  settings->recovery = false;
  // With the switch off the update still answers true though nothing is stored, so true does not
  // mean saved. The read then gives the default of 15.
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentFps"_s, forA(u"fps"_s, 30)), QCborValue(true));
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"A"_s)));
  EXPECT_EQ(receive(u"HostStoreGetCurrentFps"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(15));
  settings->recovery = true;
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentFps"_s, forA(u"fps"_s, 30)), QCborValue(true));
  EXPECT_EQ(desktopValue(u"currentFps"_s).toInteger(), 30);
  EXPECT_EQ(receive(u"HostStoreGetCurrentFps"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(30));
  // An empty id answers false whatever the switch says.
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentFps"_s, cborMap(u"remoteid"_s, u""_s, u"fps"_s, 30)),
            QCborValue(false));
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentClarity"_s, cborMap(u"remoteid"_s, u""_s, u"clarity"_s, 3)),
            QCborValue(false));

  // The update accepts mode 7, but reading gives 2 in its place, while mode 4 comes back
  // unchanged. A caller that needs the mode in force has to read it back.
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentDesktopMode"_s, forA(u"mode"_s, 7)), QCborValue(true));
  EXPECT_EQ(receive(u"HostStoreCurrentDesktopMode"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(2));
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentDesktopMode"_s, forA(u"mode"_s, 4)), QCborValue(true));
  EXPECT_EQ(receive(u"HostStoreCurrentDesktopMode"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(4));
  // Stored for the host, yet the check answers the shared default.
  EXPECT_EQ(receive(u"HostStoreUpdateDesktopDiagnosis"_s, forA(u"enable"_s, true)), QCborValue(true));
  EXPECT_EQ(desktopValue(u"enableDesktopDiagnosis"_s), QCborValue(true));
  EXPECT_EQ(receive(u"HostStoreEnableDesktopDiagnosis"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(false));

  EXPECT_TRUE(awaitTask(PluginStoreManager::updateRemoteDesktopProperty(u"{\"q\":1}"_s, u"A"_s)));
  EXPECT_EQ(awaitTask(PluginStoreManager::currentRemoteDesktopProperty(u"A"_s)), u"{\"q\":1}"_s);
  // The text must come back character for character, so the order of its keys and the way its
  // numbers are written are part of what is checked.
  const QString item =
      u"{\"width\":1920,\"height\":1080,\"color\":32,\"hiDPI\":0,\"origin\":true,"
      "\"isSplitScreen\":false,\"screenIndex\":1,\"channelId\":2}"_s;
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentDisplaySetting"_s, forA(u"item"_s, item)), QCborValue(true));
  EXPECT_EQ(receive(u"HostStoreCurrentDisplaySetting"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(item));
  // A null item is refused, and the setting stored just before is left for the next step.
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentDisplaySetting"_s, forA(u"item"_s, QCborValue(QCborValue::Null))),
            QCborValue(false));
  // Host A still has its stored display setting. Turning the switch off makes the read go to the
  // shared default record instead, which answers null.
  settings->recovery = false;
  EXPECT_TRUE(receive(u"HostStoreCurrentDisplaySetting"_s, cborMap(u"remoteid"_s, u"A"_s)).isNull())
      << "the shared default record has none";
}

TEST_F(PluginStoreDesktopTest, PerHostSettingsAreWrittenWhateverTheSwitch) {
  // The switch stays off for the whole test, so whatever is found in the file was written in spite
  // of it.
  settings->recovery = false;
  EXPECT_EQ(receive(u"HostStoreUpdateAutomaticRcMute"_s, forA(u"enable"_s, true)), QCborValue(true));
  EXPECT_EQ(desktopValue(u"automaticRcMute"_s), QCborValue(true));
  EXPECT_EQ(receive(u"HostStoreGetAutomaticRcMute"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(true));
  // The agreement is sent as the text "1" but is read back as a boolean.
  EXPECT_EQ(receive(u"HostStoreUpdateAgreeDesktopDiagnosis"_s, forA(u"agree"_s, u"1"_s)), QCborValue(true));
  EXPECT_EQ(receive(u"HostStoreAgreeDesktopDiagnosis"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(true));

  // A host without a stored position gives nullopt, which differs from a stored position of zero.
  // The message below lacks its item and is refused, unlike an item with unreadable text.
  EXPECT_FALSE(awaitTask(PluginStoreManager::bubbleAnchorPointScale(u"A"_s)).has_value());
  EXPECT_EQ(receive(u"HostStoreUpdateBubbleAnchorPointScale"_s, cborMap(u"remoteid"_s, u"A"_s)),
            QCborValue(false));
  EXPECT_TRUE(awaitTask(PluginStoreManager::updateBubbleAnchorPointScale({0.25, 0.75}, u"A"_s)));
  EXPECT_EQ(awaitTask(PluginStoreManager::bubbleAnchorPointScale(u"A"_s)),
            (BubbleAnchorPointScale{0.25, 0.75}));
  // A position that is not JSON is kept as an all-zero one, not refused.
  EXPECT_EQ(receive(u"HostStoreUpdateBubbleAnchorPointScale"_s, forA(u"item"_s, u"nope"_s)),
            QCborValue(true));
  EXPECT_EQ(awaitTask(PluginStoreManager::bubbleAnchorPointScale(u"A"_s)), (BubbleAnchorPointScale{0, 0}));

  awaitTask(PluginStoreManager::setCloudRecordRememberSwitch(u"A"_s, true));
  EXPECT_TRUE(awaitTask(PluginStoreManager::getCloudRecordRememberSwitch(u"A"_s)));
  EXPECT_EQ(receive(u"HostStoreCurrentRenderMode"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(0));
}

TEST_F(PluginStoreDesktopTest, DefaultRecordValuesAndUpdatesThatStoreNothing) {
  // The switch is on, so these updates are not held back by it; they store nothing of their own
  // accord.
  settings->recovery = true;
  const std::initializer_list<std::pair<const char*, QCborValue>> fixed = {
      {"HostStoreGetResolutionType", 1},
      {"HostStoreEnableDesktopDiagnosis", false},
      {"HostStoreCurrentOperateRemoteMouse", false},
      {"HostStoreCurrentSyncClipboardText", false},
      {"HostStoreCurrentClipboardFileTransfer", false},
      {"HostStoreCurrentSendClipboardContent", true},
      {"HostStoreCurrentAccecpClipboardContent", true},
  };
  const std::initializer_list<std::pair<const char*, const char*>> nothing = {
      {"HostStoreUpdateResolutionType", "type"},           {"HostStoreUpdateCurrentRenderMode", "mode"},
      {"HostStoreUpdateOperateRemoteMouse", "enable"},     {"HostStoreUpdateSyncClipboardText", "enable"},
      {"HostStoreUpdateClipboardFileTransfer", "enable"},  {"HostStoreUpdateSendClipboardContent", "enable"},
      {"HostStoreUpdateAccecpClipboardContent", "enable"},
  };
  // The updates run first, so the reads after them would show any value that had been kept. Each
  // one gets 0 under its own key and answers true, yet host A ends up with no file.
  for (const auto& [method, key] : nothing) {
    EXPECT_EQ(receive(QString::fromLatin1(method), forA(QString::fromLatin1(key), 0)), QCborValue(true))
        << method;
  }
  for (const auto& [method, answer] : fixed) {
    EXPECT_EQ(receive(QString::fromLatin1(method), cborMap(u"remoteid"_s, u"A"_s)), answer) << method;
  }
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"A"_s)));
  EXPECT_EQ(awaitTask(PluginStoreManager::getResolutionType(u"A"_s)), DesktopResolutionType::auto_);
}

TEST_F(PluginStoreDesktopTest, ACorruptHostFileIsNeverOverwritten) {
  settings->recovery = true;
  // This is valid JSON but an array, where a host record has to be an object. Replacing it with a
  // fresh record would destroy what the file held, so both updates answer false and the bytes stay
  // as they are.
  write(hostFile(u"A"_s), "[1,2]");
  EXPECT_EQ(receive(u"HostStoreUpdateEnablePrivacyScreen"_s, forA(u"enable"_s, true)), QCborValue(false));
  EXPECT_EQ(receive(u"HostStoreUpdateCurrentFps"_s, forA(u"fps"_s, 30)), QCborValue(false));
  EXPECT_EQ(read(hostFile(u"A"_s)), QByteArray("[1,2]"));
  EXPECT_TRUE(log.contains(u"[host_store][setHostDesktopInfo] skip write on corrupt host file: ***"_s));
  // Reading a corrupt record falls back to the default instead of failing.
  EXPECT_EQ(receive(u"HostStoreGetCurrentFps"_s, cborMap(u"remoteid"_s, u"A"_s)), QCborValue(15));
}

TEST_F(PluginStoreDesktopTest, FileManagerFoldersWriteOnlyWhenTheyChange) {
  // An empty id has no record: reading gives an empty map, or a model with its three fields unset,
  // and writing answers false.
  EXPECT_EQ(receive(u"HostStoreGetRemoteFileLastAccessPath"_s, cborMap(u"remoteid"_s, u""_s)),
            QCborValue(QCborMap()));
  const HostStoreRemoteFileModel none = awaitTask(PluginStoreManager::getRemoteFileLastAccessPath(u""_s));
  EXPECT_FALSE(none.lastLocalPath || none.lastRemotePath || none.historyRemotePath);
  EXPECT_FALSE(
      awaitTask(PluginStoreManager::setRemoteFileLastAccessPath(std::nullopt, u"/l"_s, u"/r"_s, u""_s)));

  EXPECT_TRUE(awaitTask(
      PluginStoreManager::setRemoteFileLastAccessPath(QStringList{u"/r"_s}, u"/l"_s, u"/r"_s, u"A"_s)));
  // The direct call does not wait for the queued write as receive does, so the file can be read
  // only after the queue is idle.
  StoreIoQueue::share().waitForIdle();
  const QByteArray written = read(hostFile(u"A"_s));
  ASSERT_FALSE(written.isEmpty());
  // Removing the file makes a second write visible, because any write would bring it back. That
  // none happens also shows that the new values are compared with remembered ones, not with the
  // file.
  QFile::remove(hostFile(u"A"_s));
  EXPECT_TRUE(awaitTask(
      PluginStoreManager::setRemoteFileLastAccessPath(QStringList{u"/r"_s}, u"/l"_s, u"/r"_s, u"A"_s)));
  StoreIoQueue::share().waitForIdle();
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"A"_s))) << "the same three values write nothing";
  // The file is put back so that the next update finds the record that was written earlier.
  write(hostFile(u"A"_s), written);
  // A nullopt argument means keep the stored value. Only the remote path changes, from /r to /r2,
  // while /l and the history [/r] stay.
  EXPECT_TRUE(awaitTask(
      PluginStoreManager::setRemoteFileLastAccessPath(std::nullopt, std::nullopt, u"/r2"_s, u"A"_s)));
  StoreIoQueue::share().waitForIdle();
  const HostStoreRemoteFileModel paths = awaitTask(PluginStoreManager::getRemoteFileLastAccessPath(u"A"_s));
  EXPECT_EQ(paths.lastLocalPath, u"/l"_s);
  EXPECT_EQ(paths.lastRemotePath, u"/r2"_s);
  EXPECT_EQ(paths.historyRemotePath, QStringList{u"/r"_s});
}
