/*
 * Checks the guide flags, the key mappings and the microphone messages of the session store. Guide
 * flags are kept in the shared preferences, with the platform store as a second source for the
 * install guide, so the tests change a flag through a message and then look at the stored value.
 * Key mappings travel as JSON text and must come back equal to the maps set in the services. The
 * microphone test replaces the attribute reader and the program launcher, so no device is read and
 * no program is started.
 */
#include "guide_helper.h"
#include "key_value_box.h"
#include "plugin_store_fixture.h"
#include "shared_preferences_utils.h"
#include "sound_settings.h"
#include "sp_keypair_impl.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store_test;
using vn::test::awaitTask;

namespace {

class PluginStoreGuidesTest : public PluginStoreTest {
 protected:
  void TearDown() override {
    // These hooks can refer to local variables of a test that has ended, so they are removed
    // before the base TearDown does any further work.
    vn::platform::setProgramLauncherForTest({}, {});
    vn::c_adapter::setConsolePrinter({});
    PluginStoreTest::TearDown();
  }
  QVariant preference(const QString& key) { return awaitTask(SharedPreferencesUtils::getData(key)); }
};

}  // namespace

TEST_F(PluginStoreGuidesTest, CustomGuidesAreDueUntilMarkedDone) {
  EXPECT_EQ(receive(u"methodCheekFirstCustomGuide"_s, cborMap(u"key"_s, u""_s)), QCborValue(false));
  EXPECT_EQ(receive(u"methodCheekFirstCustomGuide"_s, cborMap(u"key"_s, u"guide_x"_s)), QCborValue(true));
  // The stored flag is the reverse of enable: enable false saves true, meaning done, and the guide
  // is no longer due.
  receive(u"methodSetNeedCustomGuide"_s, cborMap(u"enable"_s, false, u"key"_s, u"guide_x"_s));
  EXPECT_EQ(preference(u"guide_x"_s), QVariant(true));
  EXPECT_EQ(receive(u"methodCheekFirstCustomGuide"_s, cborMap(u"key"_s, u"guide_x"_s)), QCborValue(false));
  receive(u"methodSetNeedCustomGuide"_s, cborMap(u"enable"_s, true, u"key"_s, u"guide_x"_s));
  EXPECT_EQ(receive(u"methodCheekFirstCustomGuide"_s, cborMap(u"key"_s, u"guide_x"_s)), QCborValue(true));
  // An empty key stores nothing; a malformed key never shows a guide.
  receive(u"methodSetNeedCustomGuide"_s, cborMap(u"enable"_s, false, u"key"_s, u""_s));
  EXPECT_FALSE(preference(u""_s).isValid());
  EXPECT_EQ(receive(u"methodCheekFirstCustomGuide"_s, cborMap(u"key"_s, QCborArray{u"guide_x"_s})),
            QCborValue(false));
}

TEST_F(PluginStoreGuidesTest, RemoteGuidesAreNeverDueAndMarkTheInstallGuide) {
  EXPECT_EQ(receive(u"methodCheekFirstRemoteFileGuide"_s), QCborValue(false));
  // The install guide starts out as due, which lets the next message show its effect.
  EXPECT_TRUE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  // The remote file guide has no flag of its own here: marking it writes the install guide's key,
  // so the install guide stops being due.
  receive(u"methodSetNeedRemoteFileGuide"_s, cborMap(u"enable"_s, false));
  EXPECT_EQ(preference(GuideHelper::installGuideKey()), QVariant(true));
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  EXPECT_EQ(receive(u"methodCheekFirstRemoteFileGuide"_s), QCborValue(false));
  EXPECT_FALSE(awaitTask(PluginStoreManager::cheekFirstRemoteDesktopGuide()));
  receive(u"methodSetNeedInstallGuide"_s, cborMap(u"enable"_s, true));
  EXPECT_EQ(preference(GuideHelper::installGuideKey()), QVariant(false));
  // The platform store is the second source of the install guide.
  EXPECT_TRUE(awaitTask(SpKeypairImpl::share().setData(true)));
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
}

TEST_F(PluginStoreGuidesTest, PlatformStoreKeepsTheFlagByKindAndRefusesOtherKinds) {
  QStringList printedLines;
  vn::c_adapter::setConsolePrinter([&printedLines](const QString& line) { printedLines << line; });
  // Reading an absent flag gives false and also writes it, so the box opened below already holds a
  // value.
  EXPECT_FALSE(awaitTask(SpKeypairImpl::share().getData()));
  const auto box = awaitTask(BoxStore::share().openBox(SpKeypairImpl::boxName()));
  EXPECT_EQ(box->get(SpKeypairImpl::key()), QVariant(false)) << "stored when absent";
  // A list is refused with a printed line, while the text further down is accepted. A true result
  // therefore says that the kind can be stored, not that the flag counts as set.
  EXPECT_FALSE(awaitTask(SpKeypairImpl::share().setData(QVariantList{1})));
  EXPECT_EQ(printedLines, (QStringList{u"sp.get：false"_s, u"类型不匹配"_s}));
  EXPECT_TRUE(awaitTask(SpKeypairImpl::share().setData(u"text"_s)));
  EXPECT_EQ(box->get(SpKeypairImpl::key()), QVariant(u"text"_s));
  EXPECT_FALSE(awaitTask(SpKeypairImpl::share().getData())) << "only a stored true counts";
}

TEST_F(PluginStoreGuidesTest, HotKeysAndKeyboardMapRoundTripThroughTheirTextForms) {
  // No flag has been set, and the missing answer counts as off.
  EXPECT_FALSE(awaitTask(PluginStoreManager::hotKeyEnable()));
  services->flags[VNRcConfigKeys::hotkeyEnable] = true;
  EXPECT_TRUE(awaitTask(PluginStoreManager::hotKeyEnable()));

  // videoKey is given the keys of screenShotKey on purpose, so the answer has to follow the map
  // from the services.
  services->hotKeys = {
      {HotKey::videoKey, hot_key::getKeyList(hot_key::defaultValue(HotKey::screenShotKey))},
      {HotKey::switchTabKey, hot_key::getKeyList(hot_key::defaultValue(HotKey::switchTabKey))}};
  const QCborMap answer = ordered(receive(u"HostKeyMap"_s).toString().toUtf8());
  EXPECT_EQ(answer.value(u"video_key"_s).toString(), hot_key::defaultValue(HotKey::screenShotKey));
  // Parsing the text form must rebuild the same map, so both directions of the conversion have to
  // change together.
  EXPECT_EQ(awaitTask(PluginStoreManager::hotKeyMap()), services->hotKeys);

  services->keyboard = {{KeyboardMapType::alt, KeyboardMapType::option},
                        {KeyboardMapType::ctrl, KeyboardMapType::command}};
  const QCborMap keyboard = ordered(receive(u"HostStoreKeyboardMapType"_s).toString().toUtf8());
  EXPECT_EQ(keyboard.value(keyboard_map::toString(KeyboardMapType::alt)).toString(),
            keyboard_map::toString(KeyboardMapType::option));
  EXPECT_EQ(awaitTask(PluginStoreManager::keyboardMap()), services->keyboard);
}

TEST_F(PluginStoreGuidesTest, MicrophoneAnswersSayWhatHappened) {
  std::optional<qint64> attribute;
  QList<quint32> asked;
  // The reader captures attribute by reference, so later assignments change its answer without
  // installing it again.
  SysPermission::setAttributeReaderForTest([&](quint32 index) {
    asked << index;
    return attribute;
  });
  EXPECT_EQ(receive(u"HostStoreCheckHaveMicrophone"_s), QCborValue(true)) << "no attribute counts as present";
  attribute = 0;
  EXPECT_EQ(receive(u"HostStoreCheckHaveMicrophone"_s), QCborValue(false));

  // An empty path means the program was not found. The second function would report success, so
  // the false answer comes from the failed search alone.
  vn::platform::setProgramLauncherForTest([](const QString&) { return QString(); },
                                          [](const QString&, const QStringList&) { return true; });
  EXPECT_EQ(receive(u"HostStoreOpenMicrophoneDlg"_s), QCborValue(false));
  EXPECT_TRUE(
      log.contains(u"[sys_permission] [openMicrophoneDlg] no sound settings program could be started"_s));
  QStringList started;
  vn::platform::setProgramLauncherForTest(
      [](const QString& program) -> QString { return u"/bin/"_s + program; },
      [&started](const QString& path, const QStringList&) {
        started << path;
        return true;
      });
  EXPECT_EQ(receive(u"HostStoreOpenMicrophoneDlg"_s), QCborValue(true));
  // Every program can be found now, yet one start is enough: the search stops at the first
  // success.
  EXPECT_EQ(started.size(), 1);
  // The two checks ask for index 4 and the two dialog requests for index 7, one query per message.
  EXPECT_EQ(asked, (QList<quint32>{4, 4, 7, 7}));
}
