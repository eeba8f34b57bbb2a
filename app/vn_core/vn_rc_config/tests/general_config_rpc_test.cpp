#include <gtest/gtest.h>

#include "config_rpc/general_config_rpc.h"
#include "i_logger.h"
#include "rc_config_store_fixture.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class GeneralWarnings final : public ILogger {
 public:
  void logInfo(const QString&) override {}
  void logDebug(const QString&) override {}
  void logWarning(const QString& text) override { warnings << text; }
  void logError(const QString&, const std::optional<QString>&) override {}
  void logRaw(const QString&) override {}
  QStringList warnings;
};

class GeneralConfigRpcTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    RcConfigStoreTest::TearDown();
  }
  GeneralWarnings log;
};

TEST_F(GeneralConfigRpcTest, InverseKeysStoreZeroForOnAndReadOnlyZeroAsOn) {
  ASSERT_TRUE(GeneralConfigRpc::setSyncClipboardByFastcode(true));
  EXPECT_EQ(port->get(u"base"_s, u"forbidsynclipbrd"_s), u"0"_s);
  EXPECT_TRUE(GeneralConfigRpc::getSyncClipboardByFastcode());
  ASSERT_TRUE(GeneralConfigRpc::setTransferFileByFastcode(false));
  EXPECT_EQ(port->get(u"base"_s, u"forbiddragdroptort"_s), u"1"_s);
  EXPECT_FALSE(GeneralConfigRpc::getTransferFileByFastcode());
  for (const QString& other : {u"2"_s, u""_s, u"true"_s}) {
    port->set(u"base"_s, u"forbidsynclipbrd"_s, other);
    EXPECT_FALSE(GeneralConfigRpc::getSyncClipboardByFastcode()) << other.toStdString();
  }
}

TEST_F(GeneralConfigRpcTest, FolderListIsBase64OfItsJsonAndReadsBack) {
  ASSERT_TRUE(GeneralConfigRpc::setVisitFolderListByFastcode({u"A"_s, u"B"_s}));
  EXPECT_EQ(port->get(u"base"_s, u"folderpathjson"_s),
            QString::fromLatin1(QByteArray(R"([{"folderpath":"A"},{"folderpath":"B"}])").toBase64()));
  EXPECT_EQ(GeneralConfigRpc::getVisitFolderListByFastcode(), (QStringList{u"A"_s, u"B"_s}));
  ASSERT_TRUE(GeneralConfigRpc::setVisitFolderListByFastcode({}));
  EXPECT_EQ(port->get(u"base"_s, u"folderpathjson"_s), QString());
  EXPECT_TRUE(GeneralConfigRpc::getVisitFolderListByFastcode().isEmpty());
  EXPECT_TRUE(log.warnings.isEmpty());
}

TEST_F(GeneralConfigRpcTest, AFolderListThatDoesNotDecodeReadsEmptyWithAWarning) {
  const QString bad[] = {
      u"not base64!!"_s,
      QString::fromLatin1(QByteArray("{\"folderpath\":\"A\"}").toBase64()),
      QString::fromLatin1(QByteArray("[1,2]").toBase64()),
      QString::fromLatin1(QByteArray("[{\"folderpath\":").toBase64()),
  };
  for (const QString& stored : bad) {
    log.warnings.clear();
    port->set(u"base"_s, u"folderpathjson"_s, stored);
    EXPECT_TRUE(GeneralConfigRpc::getVisitFolderListByFastcode().isEmpty()) << stored.toStdString();
    ASSERT_EQ(log.warnings.size(), 1) << stored.toStdString();
    EXPECT_TRUE(log.warnings[0].startsWith(
        u"[general_config_rpc] [getVisitFolderListByFastcode] "_s));
  }
  // A member that is missing reads as the empty folder.
  port->set(u"base"_s, u"folderpathjson"_s,
            QString::fromLatin1(QByteArray("[{}]").toBase64()));
  EXPECT_EQ(GeneralConfigRpc::getVisitFolderListByFastcode(), QStringList{QString()});
}

TEST_F(GeneralConfigRpcTest, BetaPushAndGuideDateReadsGiveNoneForTheirEmptyForms) {
  EXPECT_FALSE(GeneralConfigRpc::getBetaPushEnabled().has_value());
  port->set(u"base"_s, u"beta_push_enabled"_s, u"-1"_s);
  EXPECT_FALSE(GeneralConfigRpc::getBetaPushEnabled().has_value());
  port->set(u"base"_s, u"beta_push_enabled"_s, u"0"_s);
  EXPECT_EQ(GeneralConfigRpc::getBetaPushEnabled(), false);
  port->set(u"base"_s, u"beta_push_enabled"_s, u"x"_s);
  EXPECT_EQ(GeneralConfigRpc::getBetaPushEnabled(), true);

  EXPECT_FALSE(GeneralConfigRpc::getShowGuideLoginDialogDate().has_value());
  port->set(u"base"_s, u"noprompt_guide_login_Date"_s, u"1700000000"_s);
  EXPECT_EQ(GeneralConfigRpc::getShowGuideLoginDialogDate(),
            QDateTime::fromSecsSinceEpoch(1700000000));
  port->set(u"base"_s, u"noprompt_guide_login_Date"_s, u"abc"_s);
  EXPECT_FALSE(GeneralConfigRpc::getShowGuideLoginDialogDate().has_value());
  ASSERT_EQ(log.warnings.size(), 1);
  EXPECT_TRUE(log.warnings[0].startsWith(u"[general_config_rpc] [getShowGuideLoginDialogDate] "_s));
}

TEST_F(GeneralConfigRpcTest, LogPathKeepsTheTextInThePreferenceAndRewritesItForTheService) {
  ASSERT_TRUE(awaitTask(GeneralConfigRpc::setLogPath(u"/private/var/log/x"_s)));
  EXPECT_EQ(preference(u"logpath"_s).toString(), u"/private/var/log/x"_s);
  EXPECT_EQ(port->get(u"base"_s, u"logpath"_s), u"/var/log/x"_s);
  EXPECT_EQ(GeneralConfigRpc::getLogPath(), u"/var/log/x"_s);
  port->set(u"base"_s, u"logpath"_s, u"/private/var/log/a/private/var/log/b"_s);
  EXPECT_EQ(GeneralConfigRpc::getLogPath(), u"/var/log/a/var/log/b"_s);
}

TEST_F(GeneralConfigRpcTest, AutoRunWritesBothSectionsAndAppliesGroupZeroOnlyWhileConnected) {
  ASSERT_TRUE(GeneralConfigRpc::autoRun(false));
  EXPECT_EQ(port->get(u"Green"_s, u"startup"_s), u"0"_s);
  EXPECT_EQ(port->get(u"Common"_s, u"autorun"_s), u"0"_s);
  EXPECT_EQ(port->groups, QList<int>{0});
  EXPECT_FALSE(GeneralConfigRpc::getAutoRun());
  port->connected = false;
  EXPECT_FALSE(GeneralConfigRpc::autoRun(true));
  EXPECT_EQ(port->groups, QList<int>{0});
  EXPECT_TRUE(GeneralConfigRpc::getAutoRun());  // the default without a link
}

TEST_F(GeneralConfigRpcTest, GuideDateVirtualScreenAndOldVersionWrites) {
  EXPECT_FALSE(GeneralConfigRpc::getIsShowedGuideLoginDialog());
  ASSERT_TRUE(GeneralConfigRpc::setShowGuideLoginDialogDate(1700000000));
  EXPECT_EQ(port->writes, (QStringList{u"base/noprompt_guide_login=1"_s,
                                       u"base/noprompt_guide_login_date=1700000000"_s}));
  EXPECT_TRUE(GeneralConfigRpc::getIsShowedGuideLoginDialog());
  EXPECT_EQ(GeneralConfigRpc::getShowGuideLoginDialogDate(),
            QDateTime::fromSecsSinceEpoch(1700000000));
  EXPECT_FALSE(GeneralConfigRpc::getEnableVirtualScreen());
  ASSERT_TRUE(GeneralConfigRpc::setEnableVirtualScreen());
  EXPECT_TRUE(GeneralConfigRpc::getEnableVirtualScreen());
  port->set(u"base"_s, u"old_version"_s, u"6.2"_s);
  EXPECT_EQ(GeneralConfigRpc::getOldVersion(), u"6.2"_s);
  ASSERT_TRUE(GeneralConfigRpc::setOldVersion());
  EXPECT_EQ(GeneralConfigRpc::getOldVersion(), u""_s);
}

TEST_F(GeneralConfigRpcTest, PreferenceReadersGiveTheirDefaultsAndTheStoredValues) {
  EXPECT_FALSE(awaitTask(GeneralConfigRpc::getGroupToggleGuide()));
  EXPECT_TRUE(awaitTask(GeneralConfigRpc::getVnccRemoteControlSettingSyn()));
  EXPECT_FALSE(awaitTask(GeneralConfigRpc::getVnccRemoteControlFullScreen()));
  EXPECT_FALSE(awaitTask(GeneralConfigRpc::getVnccRemoteControlCloseConfirm()));
  EXPECT_EQ(awaitTask(GeneralConfigRpc::getHotkeySetting(HotKey::videoKey)), u""_s);
  awaitTask(GeneralConfigRpc::setGroupToggleGuide());
  awaitTask(GeneralConfigRpc::setVnccShotScreenPath(u"/shots"_s));
  setPreference(u"keyRemoteControlCloseConfirm"_s, true);
  setPreference(u"keyRemoteControlSettingSyn"_s, u"not a bool"_s);
  EXPECT_TRUE(awaitTask(GeneralConfigRpc::getGroupToggleGuide()));
  EXPECT_EQ(awaitTask(GeneralConfigRpc::getVnccShotScreenPath()), u"/shots"_s);
  EXPECT_TRUE(awaitTask(GeneralConfigRpc::getVnccRemoteControlCloseConfirm()));
  EXPECT_TRUE(awaitTask(GeneralConfigRpc::getVnccRemoteControlSettingSyn()));

  awaitTask(GeneralConfigRpc::setKeyboardMapping(KeyboardMapType::alt, KeyboardMapType::option));
  EXPECT_EQ(awaitTask(GeneralConfigRpc::getKeyboardMapping(KeyboardMapType::alt)),
            KeyboardMapType::option);
  EXPECT_EQ(awaitTask(GeneralConfigRpc::getKeyboardMapping(KeyboardMapType::ctrl)), std::nullopt);
  setPreference(keyboard_map::storageKey(KeyboardMapType::ctrl), 99);
  EXPECT_EQ(awaitTask(GeneralConfigRpc::getKeyboardMapping(KeyboardMapType::ctrl)), std::nullopt);

  // A switched-off store gives nothing: the close confirmation then reads as on.
  SharedPreferencesUtils::setStoreEnabled(false);
  EXPECT_TRUE(awaitTask(GeneralConfigRpc::getVnccRemoteControlCloseConfirm()));
  EXPECT_EQ(awaitTask(GeneralConfigRpc::getHotkeySetting(HotKey::videoKey)), std::nullopt);
  SharedPreferencesUtils::setStoreEnabled(true);
}

}  // namespace
