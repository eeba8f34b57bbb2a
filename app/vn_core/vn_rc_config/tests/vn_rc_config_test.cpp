#include <gtest/gtest.h>

#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <functional>

#include "manual_time_source.h"
#include "rc_config_store_fixture.h"
#include "time_source.h"
#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using K = VNRcConfigKeys;

namespace {

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

class RecordingModelListener final : public IVNRcConfigListener {
 public:
  RecordingModelListener(QStringList* order, QString name) : _order(order), _name(std::move(name)) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    _order->append(_name);
    keys.append(key);
  }
  QList<VNRcConfigKeys> keys;

 private:
  QStringList* _order;
  QString _name;
};

class VNRcConfigTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    model = VNRcConfig::create(rpc);
    listener = std::make_shared<RecordingModelListener>(&order, u"L"_s);
    model->addListener(listener);
  }
  void load(bool supportRpc = true) { awaitTask(model->loadVnrcConfig(supportRpc)); }

  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> model;
  std::shared_ptr<RecordingModelListener> listener;
  QStringList order;
};

TEST_F(VNRcConfigTest, ALoadWithNothingStoredGivesTheDefaults) {
  ASSERT_TRUE(QDir(dirPath() + u"/Desktop"_s).removeRecursively());
  load();
  EXPECT_TRUE(model->loaded());
  const std::pair<K, QVariant> expected[] = {
      {K::autoRun, true},          {K::autoLogin, true},
      {K::remoteControlSettingSyn, true}, {K::useSystemUser, true},
      {K::useCustomPassword, false}, {K::deviceMessage, true},
      {K::controlMessage, true},   {K::advertMessage, true},
      {K::mousePriority, true},    {K::remoteControlMoveUpShowTitle, true},
      {K::remoteControlCloseConfirm, true}, {K::aiReportCloseConfirm, true},
      {K::teamCircle, true},       {K::vcodeRefreshRule, u"2"_s},
      {K::autoLockScreen, u"2"_s}, {K::certificateVerify, true},
      {K::syncClipboardByFastcode, true}, {K::transferFileByFastcode, true},
      {K::needHideHiddenFile, true}, {K::enableGameDriver, false},
      {K::emptyGroup, true},       {K::hotkeyEnable, false},
      {K::updateMode, u"0"_s},
  };
  for (const auto& [key, value] : expected) {
    EXPECT_EQ(model->field(key), value) << vnRcConfigKeyName(key).toStdString();
  }
  EXPECT_FALSE(model->field(K::betaPushEnabled).isValid());
  EXPECT_EQ(model->remoteControlFullScreen(), false);
  EXPECT_EQ(listener->keys, QList<K>{K::all});
  // The default folders were written back where the service keeps them.
  EXPECT_FALSE(model->logPath().isEmpty());
  EXPECT_EQ(port->get(u"base"_s, u"logpath"_s), model->logPath());
  // Received files default to the download folder, and no Desktop folder is made for them.
  EXPECT_EQ(model->textField(K::fileFlashPath), dirPath() + u"/Downloads"_s);
  EXPECT_TRUE(QFileInfo(dirPath() + u"/Downloads"_s).isDir());
  EXPECT_FALSE(QFileInfo::exists(dirPath() + u"/Desktop"_s));
  EXPECT_EQ(port->get(u"base"_s, u"screenshots_path"_s), model->textField(K::screenshotsPath));
}

TEST_F(VNRcConfigTest, ALoadReadsStoredTextsThroughTheirForms) {
  port->set(u"base"_s, u"beta_push_enabled"_s, u"0"_s);
  port->set(u"Security"_s, u"useappauthorization"_s, u"2"_s);
  port->set(u"Security"_s, u"limitloginaccesstime"_s, u"8-9;;10-11"_s);
  port->set(u"local_security"_s, u"certificate"_s, u"1"_s);
  port->set(u"base"_s, u"auto_full_screen"_s, u"1"_s);
  port->set(u"base"_s, u"logpath"_s, u"/private/var/log/v"_s);
  load();
  EXPECT_EQ(model->field(K::betaPushEnabled), false);
  EXPECT_EQ(model->field(K::useAppAuth), false);
  EXPECT_EQ(model->listField(K::timeLimit), (QStringList{u"8-9"_s, u"10-11"_s}));
  EXPECT_FALSE(model->certificateVerify());
  EXPECT_EQ(model->remoteControlFullScreen(), true);
  EXPECT_EQ(model->logPath(), u"/var/log/v"_s);
}

TEST_F(VNRcConfigTest, WithTheLinkDownTheLogPathComesFromThePreference) {
  port->connected = false;
  setPreference(u"logpath"_s, u"/pref/log"_s);
  load();
  EXPECT_TRUE(model->loaded());
  EXPECT_EQ(model->logPath(), u"/pref/log"_s);
  EXPECT_EQ(model->field(K::vcodeRefreshRule), u"2"_s);
}

TEST_F(VNRcConfigTest, WithoutPathRootsTheLoadStopsAndKeepsTheFields) {
  VnPathProvider::reset();
  load();
  EXPECT_FALSE(model->loaded());
  EXPECT_FALSE(model->field(K::autoRun).isValid());
  EXPECT_TRUE(listener->keys.isEmpty());
  EXPECT_EQ(model->loadsRun(), 1);
}

TEST_F(VNRcConfigTest, CertificateCheckingSetByTheUserOutlivesLoadsAndChanges) {
  model->setCertificateVerify(false);
  EXPECT_EQ(listener->keys, QList<K>{K::certificateVerify});
  port->set(u"local_security"_s, u"certificate"_s, u"0"_s);
  load();
  EXPECT_FALSE(model->certificateVerify());
  model->callbackRpcVNRcConfigChange(K::certificateVerify, {{u"certificateVerify"_s, true}});
  EXPECT_FALSE(model->certificateVerify());
}

TEST_F(VNRcConfigTest, ChangesApplyByTheKindOfTheirKey) {
  struct Case {
    K key;
    QVariant value;
    QVariant expected;
  };
  const Case cases[] = {
      {K::autoRun, u"0"_s, false},
      {K::autoRun, u"yes"_s, true},
      {K::autoRun, 3, true},
      {K::betaPushEnabled, u"nonsense"_s, false},
      {K::logPath, u"/x"_s, u"/x"_s},
      {K::cloudStorageCachePath, QVariant(), QString()},
      {K::timeLimit, QStringList{u"a"_s}, QStringList{u"a"_s}},
      {K::timeLimit, u"a;b"_s, QStringList{}},
      {K::certificateVerify, false, false},
  };
  for (const Case& c : cases) {
    listener->keys.clear();
    rpc.notifyListeners(c.key, c.value);
    EXPECT_EQ(model->field(c.key), c.expected) << vnRcConfigKeyName(c.key).toStdString();
    EXPECT_EQ(listener->keys, QList<K>{c.key});
  }
}

TEST_F(VNRcConfigTest, AssistanceAndAllNotifyWithoutChangingAField) {
  load();
  const auto before = model->field(K::autoRun);
  listener->keys.clear();
  rpc.notifyListeners(K::assistance, false);
  rpc.notifyListeners(K::all, false);
  EXPECT_EQ(listener->keys, (QList<K>{K::assistance, K::all}));
  EXPECT_EQ(model->field(K::autoRun), before);
  EXPECT_FALSE(model->field(K::assistance).isValid());
}

TEST_F(VNRcConfigTest, ModelListenersAreHeardNewestFirstAndOnce) {
  auto a = std::make_shared<RecordingModelListener>(&order, u"A"_s);
  auto b = std::make_shared<RecordingModelListener>(&order, u"B"_s);
  model->addListener(a);
  model->addListener(b);
  model->addListener(a);
  model->setCertificateVerify(true);
  EXPECT_EQ(order, (QStringList{u"B"_s, u"A"_s, u"L"_s}));
  b.reset();
  order.clear();
  model->setCertificateVerify(true);
  EXPECT_EQ(order, (QStringList{u"A"_s, u"L"_s}));
}

TEST_F(VNRcConfigTest, ALoadAskedForDuringALoadRunsAfterItWithTheNewestValues) {
  port->set(u"Common"_s, u"autorun"_s, u"1"_s);
  auto first = model->loadVnrcConfig(true);
  // The first load is waiting on the preferences; what the service holds changes meanwhile.
  port->set(u"Common"_s, u"autorun"_s, u"0"_s);
  auto second = model->loadVnrcConfig(true);
  auto third = model->loadVnrcConfig(true);
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  awaitTask(std::move(third));
  EXPECT_EQ(model->field(K::autoRun), false);
  EXPECT_LE(model->loadsRun(), 2);
  EXPECT_EQ(listener->keys.size(), model->loadsRun());
}

TEST_F(VNRcConfigTest, TwoInitCallsShareOneTenSecondTimerUntilLoaded) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource installed(clock);
  VnPathProvider::reset();  // every load fails until the roots are back
  model->init(false);
  model->init(false);
  EXPECT_TRUE(model->timerRunning());
  clock->advance(9'999);
  EXPECT_EQ(model->loadsRun(), 0);
  // A tick's load waits on the preference store's own thread before it fails.
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return model->loadsRun() >= 1; }, 5000));
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(model->loadsRun(), 1);
  clock->advance(10'000);
  ASSERT_TRUE(spinUntil([&] { return model->loadsRun() >= 2; }, 5000));
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(model->loadsRun(), 2);
  EXPECT_FALSE(model->loaded());

  PathRoots roots;
  roots.appSupport = dirPath() + u"/support"_s;
  roots.desktop = dirPath() + u"/Desktop"_s;
  VnPathProvider::init(roots);
  clock->advance(10'000);
  ASSERT_TRUE(spinUntil([&] { return model->loaded(); }, 5000));
  clock->advance(10'000);
  EXPECT_FALSE(model->timerRunning());
  EXPECT_EQ(model->loadsRun(), 3);
}

}  // namespace

namespace {

class CountingRpcListener final : public IVNRcConfigRpcListener {
 public:
  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap&) override {
    keys.append(key);
  }
  QList<VNRcConfigKeys> keys;
};

TEST_F(VNRcConfigTest, IpLimitWithAListWritesBothValuesAndAppliesTheFilterGroup) {
  ASSERT_TRUE(rpc.setIpLimit(ConfigIpLimitType::whitelist, QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(port->get(u"Security"_s, u"switch"_s), u"1"_s);
  EXPECT_EQ(port->get(u"Security"_s, u"whitelist"_s), u"a,b"_s);
  EXPECT_EQ(port->groups, QList<int>{3});
  EXPECT_EQ(model->ipLimit().type, ConfigIpLimitType::whitelist);
  EXPECT_EQ(model->ipLimit().ipList, (QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(listener->keys, QList<K>{K::ipLimit});
}

TEST_F(VNRcConfigTest, IpLimitWithoutAListTellsTheListTheServiceHolds) {
  port->set(u"Security"_s, u"whitelist"_s, u"10.0.0.1,,10.0.0.2"_s);
  port->set(u"Security"_s, u"blacklist"_s, u"9.9.9.9"_s);
  ASSERT_TRUE(rpc.setIpLimit(ConfigIpLimitType::whitelist));
  EXPECT_EQ(port->writes, QStringList{u"security/switch=1"_s});
  EXPECT_EQ(port->groups, QList<int>{3});
  EXPECT_EQ(model->ipLimit().type, ConfigIpLimitType::whitelist);
  EXPECT_EQ(model->ipLimit().ipList, (QStringList{u"10.0.0.1"_s, u"10.0.0.2"_s}));
  // A value of the wrong kind leaves the filter as it is but still tells the listeners.
  rpc.notifyListeners(K::ipLimit, u"whitelist"_s);
  EXPECT_EQ(model->ipLimit().ipList.size(), 2);
  EXPECT_EQ(listener->keys, (QList<K>{K::ipLimit, K::ipLimit}));
}

TEST_F(VNRcConfigTest, CertificateCheckingIsStoredInvertedAndOnlyTheModelTellsOfIt) {
  auto facadeListener = std::make_shared<CountingRpcListener>();
  rpc.addListener(facadeListener);
  ASSERT_TRUE(rpc.setCertiVerification(true));
  EXPECT_EQ(port->get(u"local_security"_s, u"certificate"_s), u"0"_s);
  EXPECT_EQ(port->authModes, QList<bool>{true});
  EXPECT_TRUE(port->groups.isEmpty());
  EXPECT_TRUE(facadeListener->keys.isEmpty());
  EXPECT_EQ(listener->keys, QList<K>{K::certificateVerify});

  port->connected = false;
  EXPECT_FALSE(rpc.setCertiVerification(false));
  EXPECT_TRUE(model->certificateVerify());
  EXPECT_EQ(listener->keys.size(), 1);
}

TEST_F(VNRcConfigTest, SecurityWritersApplyTheirGroupAfterTheWrite) {
  struct Case {
    std::function<bool()> set;
    QString written;
    QList<int> groups;
  };
  const Case cases[] = {
      {[&] { return rpc.setUseSysUser(true); }, u"security/usewindowuser=1"_s, {6}},
      {[&] { return rpc.setUseAppAuth(); }, u"security/useappauthorization=0"_s, {6}},
      {[&] { return rpc.setEnableAssistance(false); }, u"security/harassoption=0"_s, {4}},
      {[&] { return rpc.setDoubleVerification(true); }, u"security/code_access_request=1"_s, {9}},
      {[&] { return rpc.setVcodeRefreshRules(u"3"_s); }, u"security/host_id_freq=3"_s, {1}},
      {[&] { return rpc.setAutoLockedScreen(u"1"_s); },
       u"local_security/autolockdesktop_new=1"_s, {2}},
      {[&] { return rpc.setPrivacyScreen(true); }, u"local_security/enabledpms=1"_s, {}},
      {[&] { return rpc.setMousePriority(false); }, u"base/controlled_mouse_priority=0"_s, {}},
      {[&] { return rpc.setEnableIPFilter(true); }, u"security/enable=1"_s, {3}},
      {[&] { return rpc.setEnableTimeFilter(true); }, u"security/enablelimitloginaccess=1"_s, {3}},
      {[&] { return rpc.setTimeFilterList({u"1-2"_s, u"3-4"_s}); },
       u"security/limitloginaccesstime=1-2;3-4"_s, {3}},
      {[&] { return rpc.setAdvertMessage(false); }, u"mesage_notify/advertmessage=0"_s, {16}},
      {[&] { return rpc.setDeviceMessage(false); }, u"mesage_notify/devicemessage=0"_s, {13}},
      {[&] { return rpc.setControlMessage(false); }, u"mesage_notify/controlmessage=0"_s, {15}},
  };
  for (const Case& c : cases) {
    port->writes.clear();
    port->groups.clear();
    ASSERT_TRUE(c.set()) << c.written.toStdString();
    EXPECT_EQ(port->writes, QStringList{c.written});
    // As vectors: Qt's list comparison hands memcmp null pointers for two empty lists.
    EXPECT_EQ(std::vector<int>(port->groups.begin(), port->groups.end()),
              std::vector<int>(c.groups.begin(), c.groups.end()))
        << c.written.toStdString();
  }
  EXPECT_EQ(model->listField(K::timeLimit), (QStringList{u"1-2"_s, u"3-4"_s}));
  EXPECT_EQ(model->field(K::useSystemUser), true);
  EXPECT_EQ(model->field(K::advertMessage), false);

  port->connected = false;
  port->groups.clear();
  listener->keys.clear();
  EXPECT_FALSE(rpc.setUseSysUser(false));
  EXPECT_TRUE(port->groups.isEmpty());
  EXPECT_TRUE(listener->keys.isEmpty());
  EXPECT_EQ(model->field(K::useSystemUser), true);
}

}  // namespace

namespace {

TEST_F(VNRcConfigTest, ALoadFillsTheHotKeyAndKeyboardMapsFromThePreferences) {
  setPreference(u"switch_screen_key"_s, u"8589935092+97"_s);
  setPreference(u"start_text_chat_key"_s, u""_s);
  setPreference(u"key_mapping_alt"_s, keyboard_map::code(KeyboardMapType::command));
  setPreference(u"key_mapping_ctrl"_s, 999);
  load();
  using namespace logical_key;
  EXPECT_EQ(model->hotKeyMap().at(HotKey::switchScreenKey), (KeyLists{{kAlt, 'a'}}));
  EXPECT_TRUE(model->hotKeyMap().at(HotKey::startTextChat).isEmpty());
  EXPECT_EQ(model->keyboardMap().at(KeyboardMapType::alt), KeyboardMapType::command);
  EXPECT_EQ(model->keyboardMap().count(KeyboardMapType::ctrl), 0u);
}

TEST_F(VNRcConfigTest, EmptyHotKeyTextsKeepDefaultedCombinationsAndEmptyTheOthers) {
  using namespace logical_key;
  model->updateHotKeyMapItem(HotKey::switchScreenKey, u"8589935092+113"_s);
  model->updateHotKeyMapItem(HotKey::startTextChat, u"8589935092+116"_s);
  model->updateHotKeyMap({{HotKey::switchScreenKey, u""_s}, {HotKey::startTextChat, u""_s}});
  EXPECT_EQ(model->hotKeyMap().at(HotKey::switchScreenKey), (KeyLists{{kAlt, 'q'}}));
  EXPECT_TRUE(model->hotKeyMap().at(HotKey::startTextChat).isEmpty());
  model->updateHotKeyMap({{HotKey::switchScreenKey, std::nullopt}});
  EXPECT_TRUE(model->hotKeyMap().at(HotKey::switchScreenKey).isEmpty());
}

TEST_F(VNRcConfigTest, AKeyboardChangeForAnUnmappedLocalKeyIsIgnored) {
  const QVariantMap change{{u"keyboardMap"_s, QVariant::fromValue(KeyboardMapType::alt)},
                           {u"value"_s, QVariant::fromValue(KeyboardMapType::option)}};
  rpc.notifyListeners(K::keyboardMap, change);
  EXPECT_TRUE(model->keyboardMap().empty());
  EXPECT_EQ(listener->keys, QList<K>{K::keyboardMap});
  model->updateKeyboardItem(KeyboardMapType::alt, KeyboardMapType::control, true);
  rpc.notifyListeners(K::keyboardMap, change);
  EXPECT_EQ(model->keyboardMap().at(KeyboardMapType::alt), KeyboardMapType::option);
  rpc.notifyListeners(K::keyboardMap, u"alt"_s);  // wrong kind: ignored, still told
  EXPECT_EQ(listener->keys.size(), 3);
}

TEST_F(VNRcConfigTest, DefaultRuleListsReachTheModelThroughTheFacade) {
  awaitTask(rpc.setHotkeyList({{HotKey::videoKey, hot_key::defaultValue(HotKey::videoKey)}}));
  EXPECT_EQ(model->hotKeyMap().at(HotKey::videoKey), (KeyLists{{logical_key::kAlt, 's'}}));
  awaitTask(rpc.setKeyboardMapList({{KeyboardMapType::windows, KeyboardMapType::control},
                                    {KeyboardMapType::ctrl, std::nullopt}}));
  EXPECT_EQ(model->keyboardMap().at(KeyboardMapType::windows), KeyboardMapType::control);
  EXPECT_EQ(model->keyboardMap().count(KeyboardMapType::ctrl), 0u);
  EXPECT_FALSE(preference(u"key_mapping_ctrl"_s).isValid());
}

}  // namespace

namespace {

class FakeClientBinder final : public IClientBinder {
 public:
  QCoro::Task<std::variant<int, bool>> clientBind(QString deviceName, QString macAddress,
                                                  QString appVersion) override {
    calls.append(QStringList{deviceName, macAddress, appVersion});
    const std::variant<int, bool> copy = answer;
    co_return copy;
  }
  QList<QStringList> calls;
  std::variant<int, bool> answer = true;
};

TEST_F(VNRcConfigTest, BindingPassesItsResultThroughAndTellsOnlyABoolTrue) {
  auto binder = std::make_shared<FakeClientBinder>();
  rpc.setClientBinder(binder);
  auto result = awaitTask(rpc.setBindDeviceList(u"pc"_s, u"00-11"_s, std::nullopt, u"1.2"_s));
  EXPECT_EQ(result, (std::variant<int, bool>(true)));
  EXPECT_EQ(binder->calls, (QList<QStringList>{{u"pc"_s, u"00-11"_s, u"1.2"_s}}));
  EXPECT_EQ(model->field(K::bindDevicelist), true);

  binder->answer = 1001;
  result = awaitTask(rpc.setBindDeviceList(u"pc"_s, u"00-11"_s, std::nullopt, u"1.2"_s));
  EXPECT_EQ(result, (std::variant<int, bool>(1001)));
  EXPECT_EQ(model->field(K::bindDevicelist), false);

  result = awaitTask(rpc.setBindDeviceList(u"pc"_s, u"00-11"_s, false, u"1.2"_s));
  EXPECT_EQ(result, (std::variant<int, bool>(-1)));
  EXPECT_EQ(binder->calls.size(), 2);
  EXPECT_EQ(listener->keys, (QList<K>{K::bindDevicelist, K::bindDevicelist, K::bindDevicelist}));
}

TEST_F(VNRcConfigTest, PreferenceSettersStoreAndReachTheModel) {
  awaitTask(rpc.setHotkey(HotKey::videoKey, u"8589935092+118"_s));
  EXPECT_EQ(preference(u"video_key"_s).toString(), u"8589935092+118"_s);
  EXPECT_EQ(model->hotKeyMap().at(HotKey::videoKey), (KeyLists{{logical_key::kAlt, 'v'}}));
  awaitTask(rpc.setKeyboardMapItem(KeyboardMapType::alt, KeyboardMapType::option));
  EXPECT_EQ(preference(u"key_mapping_alt"_s).toInt(), keyboard_map::code(KeyboardMapType::option));
  awaitTask(rpc.setHotkeyEnable(true));
  EXPECT_EQ(model->field(K::hotkeyEnable), true);
  ASSERT_TRUE(awaitTask(rpc.setNeedHideHiddenFile(false)));
  EXPECT_EQ(port->get(u"base"_s, u"needHideHiddenFile"_s), u"0"_s);
  EXPECT_EQ(preference(u"needHideHiddenFile"_s).toString(), u"0"_s);
  EXPECT_EQ(model->field(K::needHideHiddenFile), false);
}

}  // namespace

namespace {

TEST_F(VNRcConfigTest, OnlyTheConnectedStatusStartsALoad) {
  model->callbackVNRPCStateNotify(0, {});
  model->callbackVNRPCStateNotify(2, {});
  EXPECT_EQ(model->loadsRun(), 0);
  model->callbackVNRPCStateNotify(1, {});
  ASSERT_TRUE(spinUntil([&] { return model->loaded(); }, 5000));
  EXPECT_EQ(model->loadsRun(), 1);
}

}  // namespace
