// The values a connecting desktop hands the core before its first frame, from the host's saved
// settings or the user's template, on the stand-in core.

#include "remote_desktop_pre_set_config.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class FakePreSetServices final : public RemoteDesktopPreSetConfig::Services {
 public:
  QCoro::Task<bool> isRemoteSettingRecovery() override { co_return restoring; }
  QCoro::Task<QString> savedProperty(QString) override {
    const QString answer = saved;
    co_return answer;
  }
  QCoro::Task<std::optional<RemoteTemplateModuleConfig>> userTemplate() override {
    const std::optional<RemoteTemplateModuleConfig> answer = tpl;
    co_return answer;
  }
  QCoro::Task<> setConfigToService(QString value) override {
    serviceValues.append(value);
    co_return;
  }
  QCoro::Task<> saveProperty(QString remoteId, QString json) override {
    savedRecords.append({remoteId, json});
    co_return;
  }

  bool restoring = false;
  QString saved;
  // Left empty, this makes userTemplate() answer nullopt, as for a user without a template.
  std::optional<RemoteTemplateModuleConfig> tpl;
  QStringList serviceValues;
  QList<std::pair<QString, QString>> savedRecords;
};

class PreSetTest : public VmTest {
 protected:
  // The pre-set holds its services and template config in static state, so both are put in place
  // anew for each test. Without the reset, a template loaded by one test would still be there in
  // the next.
  void SetUp() override {
    VmTest::SetUp();
    preSet = std::make_shared<FakePreSetServices>();
    RemoteDesktopPreSetConfig::installServices(preSet);
    RemoteDesktopPreSetConfig::resetRemoteTplConfig();
  }
  void TearDown() override {
    RemoteDesktopPreSetConfig::installServices(nullptr);
    RemoteDesktopPreSetConfig::resetRemoteTplConfig();
    VmTest::TearDown();
  }
  // Connects a host of the given platform and returns its plugin id, the first argument of the
  // core calls checked below. The platform goes into the shared connect answer, so it must be set
  // before connecting and stays in force for later connects until it is changed.
  qint64 connectOn(const QString& id, const QString& platform, bool overseas = false) {
    services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, platform}};
    auto host = makeHost(id);
    if (overseas) {
      RemoteAddrInfo address;
      address.isOverseas = true;
      host->remoteAddrInfo = address;
    }
    return *connectDesktop(id, host)->_pluginId();
  }
  // Runs the pre-set, moving the clock on while it polls.
  void runInitData(const QString& id, bool split = false) {
    bool done = false;
    // The lambda captures nothing and takes its values as parameters. A coroutine copies its
    // parameters into its own frame, while captures would die with the temporary lambda at the end
    // of this statement, before the coroutine resumes.
    QCoro::Task<> running = [](bool* finished, QString remoteId, bool splitScreen) -> QCoro::Task<> {
      co_await RemoteDesktopPreSetConfig::initData(false, splitScreen, PluginType::desktop, remoteId);
      *finished = true;
    }(&done, id, split);
    // Events run first so that the coroutine can go on, then the clock moves by 50 to release its
    // next wait. 200 steps allow 10000 on the clock, which has to cover the 60 reads of the macOS
    // test; the limit keeps a pre-set that never finishes from hanging the run.
    for (int step = 0; !done && step < 200; ++step) {
      QCoreApplication::processEvents();
      if (!done) clock->advance(50);
    }
    ASSERT_TRUE(done);
  }
  // Builds the saved settings through the record's own toJson(), so the text has the form the
  // pre-set reads back. Fields not set here keep their defaults.
  static QString savedWith(DesktopMode mode, PerformanceMode performance = PerformanceMode::balance) {
    RdPropertyData record;
    record.currentDesktopMode = mode;
    record.currentPerformanceMode = performance;
    return QString::fromUtf8(record.toJson());
  }

  std::shared_ptr<FakePreSetServices> preSet;
};

TEST_F(PreSetTest, ALinuxHostSavedWithIntellectStartsInGameMode) {
  const qint64 pid = connectOn(u"PL"_s, u"linux"_s);
  preSet->restoring = true;
  preSet->saved = savedWith(DesktopMode::intellect);
  // Marked after connecting, so that calls made while connecting are not counted as the pre-set's.
  const qint64 mark = harness().mark();
  runInitData(u"PL"_s);
  // Mode 1 is game. Intellect, which the record asked for, would be sent as 2, as in the second
  // half of the macOS test.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_mode"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  // Balance: the frame rate goes unlocked and hardware decoding is switched on.
  const QList<QJsonArray> fps = harness().argsOf(mark, u"control_desktop_set_maxfps"_s);
  ASSERT_EQ(fps.size(), 1);
  EXPECT_EQ(fps[0].at(3).toInt(), 0);
  EXPECT_EQ(preSet->serviceValues, QStringList{u"1"_s});
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_preset_size"_s).size(), 1);
}

// With restoring left false the settings come from the template. Support for intellect is polled;
// when every read says 0 the pre-set falls back to game and saves that once under the host's id.
TEST_F(PreSetTest, AMacHostThatReportsNoIntellectSupportGetsGameAndTheChangeIsSaved) {
  const qint64 pid = connectOn(u"PM"_s, u"macos"_s);
  RemoteTemplateModuleConfig tpl = RemoteTemplateModuleConfig::defaultConfig();
  tpl.desktopMode = DesktopMode::intellect;
  tpl.performanceMode = PerformanceMode::custom;
  tpl.fpsLock = true;
  preSet->tpl = tpl;
  QJsonArray zeros;
  // One answer for each expected read: 60 zeros, then the pre-set stops asking.
  for (int i = 0; i < 60; ++i) zeros.append(QJsonObject{{u"tag"_s, 0}, {u"value"_s, 0}});
  ASSERT_TRUE(harness().script(u"control_desktop_get_channel_property"_s, zeros));
  const qint64 mark = harness().mark();
  runInitData(u"PM"_s);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_get_channel_property"_s).size(), 60);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_mode"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  ASSERT_EQ(preSet->savedRecords.size(), 1);
  EXPECT_EQ(preSet->savedRecords[0].first, u"PM"_s);
  // A custom preset keeps its frame-rate lock and leaves the decoder setting alone.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_maxfps"_s).value(0).at(3).toInt(), 1);
  EXPECT_TRUE(preSet->serviceValues.isEmpty());

  // A remote that answers support on a read keeps the mode; a split-screen window saves nothing.
  preSet->savedRecords.clear();
  // The answers are used in order: 0 on the first read, 1 on the second. Polling ends at the first
  // 1, hence two reads and mode 2 below.
  ASSERT_TRUE(harness().script(u"control_desktop_get_channel_property"_s,
                               QJsonArray{QJsonObject{{u"tag"_s, 0}, {u"value"_s, 0}}, QJsonObject{{u"tag"_s, 0}, {u"value"_s, 1}}}));
  // A fresh mark, or the 60 reads of the first run would be counted too.
  const qint64 again = harness().mark();
  runInitData(u"PM"_s, true);
  EXPECT_EQ(harness().argsOf(again, u"control_desktop_set_mode"_s), (QList<QJsonArray>{QJsonArray{pid, 2, 0}}));
  EXPECT_EQ(harness().argsOf(again, u"control_desktop_get_channel_property"_s).size(), 2);
  EXPECT_TRUE(preSet->savedRecords.isEmpty());
}

TEST_F(PreSetTest, OfferedModesFollowThePlatformAndTheHostsRegion) {
  struct Row {
    const char* platform;
    bool overseas;
    QList<DesktopMode> modes;
  };
  using M = DesktopMode;
  // Overseas takes realColor away from the Windows list. Linux lacks intellect and speed, and the
  // iOS list is empty.
  const Row rows[] = {
      {"windows", false, {M::intellect, M::game, M::speed, M::quality, M::realColor}},
      {"windows", true, {M::intellect, M::game, M::speed, M::quality}},
      {"linux", false, {M::game, M::quality, M::realColor}},
      {"ios", false, {}},
      {"pexakvm", false, {M::game, M::quality}},
  };
  // Hosts are named OM0 to OM4 in row order. The iOS check at the end looks up OM3, so the iOS row
  // must stay fourth.
  int n = 0;
  for (const Row& row : rows) {
    const QString id = u"OM"_s + QString::number(n++);
    connectOn(id, QString::fromUtf8(row.platform), row.overseas);
    const auto connector = VNPluginMgr::share().desktopInterface(PluginType::desktop, id);
    EXPECT_EQ(awaitTask(RemoteDesktopPreSetConfig::_getAvailableDesktopModes(connector, false, M::game)), row.modes)
        << row.platform << (row.overseas ? " overseas" : "");
  }
  // Without a connector only the game mode is offered.
  EXPECT_EQ(awaitTask(RemoteDesktopPreSetConfig::_getAvailableDesktopModes(nullptr, true, M::intellect)),
            QList<DesktopMode>{M::game});
  // An iOS host keeps intellect: nothing is offered to replace it.
  RdPropertyData record;
  record.currentDesktopMode = M::intellect;
  const auto ios = VNPluginMgr::share().desktopInterface(PluginType::desktop, u"OM3"_s);
  EXPECT_FALSE(awaitTask(RemoteDesktopPreSetConfig::ensureDesktopModeSupported(ios, false, record)));
  EXPECT_EQ(record.currentDesktopMode, M::intellect);
}

// The template asks for the privacy screen in both runs, so the false read at the end can only
// come from the pre-set itself.
TEST_F(PreSetTest, GameWithHdrSwitchesHdrOnAndAForeignDeviceStartsWithoutPrivacyScreen) {
  const qint64 pid = connectOn(u"PH"_s, u"windows"_s);
  RemoteTemplateModuleConfig tpl = RemoteTemplateModuleConfig::defaultConfig();
  tpl.desktopMode = DesktopMode::game;
  tpl.enablePrivacyScreen = true;
  preSet->tpl = tpl;
  // HDR is a saved per-host switch: restoring brings it with a game mode.
  preSet->restoring = true;
  RdPropertyData saved;
  saved.currentDesktopMode = DesktopMode::game;
  saved.enableHDR = true;
  preSet->saved = QString::fromUtf8(saved.toJson());
  const qint64 mark = harness().mark();
  runInitData(u"PH"_s);
  const QList<QJsonArray> on = harness().argsOf(mark, u"control_desktop_set_hdr_ex"_s);
  ASSERT_EQ(on.size(), 1);
  EXPECT_EQ(on[0], (QJsonArray{pid, 0, 1, 0}));

  // A partner-ID session to another account's device: the template's privacy screen is dropped.
  auto foreign = makeHost(u"PF"_s);
  foreign->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"123456789"_s, QCborMap{});
  // Connected directly because connectOn() builds its own host record and could not carry the
  // partner ID. The platform is still the Windows one set above.
  connectDesktop(u"PF"_s, foreign);
  // Back to the template as the source, since the privacy screen under test is set there.
  preSet->restoring = false;
  runInitData(u"PF"_s);
  EXPECT_EQ(RemoteDesktopPreSetConfig::remoteTplConfig().enablePrivacyScreen, std::optional<bool>(false));
}

// Needs no fixture, as the function takes no session. List equality also compares positions, so a
// changed tab order fails.
TEST(KeyboardModeTabsTest, MobileDesktopShortcutInThisOrder) {
  EXPECT_EQ(getKeyboardModeTabTypes(),
            (QList<KeyboardModeType>{KeyboardModeType::mobile, KeyboardModeType::desktop, KeyboardModeType::shortcut}));
}

}  // namespace
