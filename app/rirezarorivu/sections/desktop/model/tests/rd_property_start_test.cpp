/*
 * Runs RdPropertyData through its start, its capability reads, its saves and its polling for
 * display settings, against a scripted peer that keeps the core's values and the main window's
 * stored JSON texts in memory. A test fills a StartPeer, awaits one of the record's coroutines,
 * then checks both the record's fields and what the peer was asked. A save replaces the text held
 * by the peer, so later steps of the same test see what was written. Order matters: the host text
 * is written back only once a start has read it. The polling test advances a manual clock by hand,
 * so no real time has to pass.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QSize>

#include <stdexcept>

#include "await_task.h"
#include "manual_time_source.h"
#include "rd_property_data.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Builds both the settings a peer offers and the values expected from the record, so the two can
// differ only in size and hiDPI. The color is fixed at 32 and the other fields keep their
// defaults.
RDisplaySettingItem startMode(int width, int height, int hiDPI = 0) {
  RDisplaySettingItem item;
  item.width = width;
  item.height = height;
  item.color = 32;
  item.hiDPI = hiDPI;
  return item;
}

// The core and the main window as one session sees them; every call is written down.
class StartPeer final : public RdPropertyPeer {
 public:
  bool hasConnector() const override { return connected; }
  std::optional<qint64> readInteger(RdCoreProperty property) override {
    // Noted before the lookup, so a read that finds no value still shows up in reads. A missing
    // key gives nullopt, which is different from a stored 0.
    reads.append(property);
    if (!values.contains(property)) return std::nullopt;
    return values.value(property);
  }
  QList<RdRemoteScreen> displayDetails() override { return screens; }
  std::optional<RDisplaySettingItem> currentDisplaySetting(int) override {
    ++currentRequests;
    return current;
  }
  std::optional<QList<RDisplaySettingItem>> allDisplaySettings(int) override {
    ++listRequests;
    // An empty list is reported as no answer at all, so a StartPeer with nothing set behaves like
    // a core that has not replied yet.
    if (offered.isEmpty()) return std::nullopt;
    return offered;
  }
  void controlDesktopPresetSize(int width, int height) override { presets.append(QSize(width, height)); }
  QString remoteId() const override { return id; }
  bool isRemoteLinux() const override { return remoteLinux; }
  bool isRemoteHarmony() const override { return false; }

  QCoro::Task<bool> isRemoteSettingRecovery() override {
    messages.append(u"methodIsRemoteSettingRecovery"_s);
    const bool answer = recovery;
    co_return answer;
  }
  QCoro::Task<QString> currentDesktopProperty(QString remote) override {
    messages.append(u"HostStoreCurrentRemoteDesktopProperty "_s + remote);
    // Thrown after the message is noted, so a failed read still counts as a request. As this is a
    // coroutine body, the exception reaches whoever awaits the task, not the plain call.
    if (failStoredRead) throw std::runtime_error("main window gone");
    const QString answer = hostText;
    co_return answer;
  }
  QCoro::Task<> updateDesktopProperty(QString remote, QString json) override {
    messages.append(u"HostStoreUpdateRemoteDesktopProperty "_s + remote);
    // The text is replaced as a whole. Keys the caller did not carry over are gone, which lets a
    // test see whether a save merged the old keys.
    hostText = json;
    co_return;
  }
  QCoro::Task<QString> accountName() override { co_return u"ann"_s; }
  QCoro::Task<QString> currentUserProperty(QString account) override {
    messages.append(u"HostStoreCurrentRemoteUserProperty "_s + account);
    const QString answer = userText;
    co_return answer;
  }
  QCoro::Task<> updateUserProperty(QString account, QString json) override {
    messages.append(u"HostStoreUpdateRemoteUserProperty "_s + account);
    userText = json;
    co_return;
  }
  QCoro::Task<bool> isRemoteControlSettingFullScreen() override {
    messages.append(u"methodIsRemoteControlSettingFullScreen"_s);
    co_return true;
  }
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override {
    messages.append(u"methodGetRemoteControlSettingCloseConfirm"_s);
    const bool answer = closeConfirm;
    co_return answer;
  }
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool value) override {
    // The value is part of the message, so count() can look for one value or, with the bare method
    // name, for both.
    messages.append(u"methodSetRemoteControlSettingCloseConfirm "_s + (value ? u"true"_s : u"false"_s));
    closeConfirm = value;
    co_return;
  }
  QCoro::Task<bool> getCloudRecordRememberSwitch(QString remote) override {
    messages.append(u"methodGetCloudRecordRememberSwitch "_s + remote);
    co_return true;
  }

  // Matches by prefix: a method name alone counts its calls whatever the argument, while a name
  // followed by "ann" narrows the count to that account.
  int count(const QString& prefix) const {
    int n = 0;
    for (const QString& message : messages) n += message.startsWith(prefix) ? 1 : 0;
    return n;
  }
  // Empty or unparsable text gives an empty object, and a missing key then converts to false, 0 or
  // an empty string. A check for one of those values also passes when the key is absent.
  QJsonObject hostJson() const { return QJsonDocument::fromJson(hostText.toUtf8()).object(); }
  QJsonObject userJson() const { return QJsonDocument::fromJson(userText.toUtf8()).object(); }

  bool connected = true;
  QHash<RdCoreProperty, qint64> values;
  QList<RdCoreProperty> reads;
  QList<RdRemoteScreen> screens;
  QList<RDisplaySettingItem> offered;
  std::optional<RDisplaySettingItem> current;
  int currentRequests = 0;
  int listRequests = 0;
  QList<QSize> presets;
  QString id = u"R1"_s;
  bool remoteLinux = false;
  // Answers whether stored host settings are in use. When false, the start does not read the host
  // text and a save does not write it.
  bool recovery = true;
  // Makes only the read of the host text throw; the user text stays readable and writable.
  bool failStoredRead = false;
  QString hostText;
  QString userText;
  bool closeConfirm = false;
  // Calls to the main window in the order they were made. Core reads, preset sizes and the account
  // name query leave no entry here.
  QStringList messages;
};

// Routes VnLogger into the recording logger while a test runs. TearDown takes it out again before
// the fixture, and log with it, is destroyed; otherwise the logger would keep a dangling pointer.
class RdPropertyStartPeerTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }
  // A remote showing one display setting.
  std::shared_ptr<StartPeer> peerShowing(int width, int height, int hiDPI = 0) {
    auto peer = std::make_shared<StartPeer>();
    // The current setting is also an entry of the offered list, so it can be found there; 1280x720
    // is a second entry beside it.
    peer->offered = {startMode(width, height, hiDPI), startMode(1280, 720)};
    peer->current = startMode(width, height, hiDPI);
    return peer;
  }
  vn::test::RecordingLogger log;
};

// With no template and no stored text the start chooses balance at fps30, and the clarity ends at
// the size the remote shows. For 2560x1440 that is uhd and no preset size is sent. For 1920x1080
// it is hd, and 1920x1080 is sent once.
TEST_F(RdPropertyStartPeerTest, WithoutTemplateOrStoredTextTheBalancedPresetFitsTheRemoteDisplay) {
  struct Case {
    int width, height;
    Clarity clarity;
    QList<QSize> presets;
  };
  for (const Case& c : {Case{2560, 1440, Clarity::uhd, {}}, Case{1920, 1080, Clarity::hd, {QSize(1920, 1080)}}}) {
    SCOPED_TRACE(c.width);
    auto peer = peerShowing(c.width, c.height);
    RdPropertyData record;
    awaitTask(record.initPropertyData(peer, std::nullopt, false, false, true));
    EXPECT_TRUE(record.isInitialized);
    EXPECT_EQ(record.currentPerformanceMode, PerformanceMode::balance);
    EXPECT_EQ(record.currentClarity, c.clarity);
    EXPECT_EQ(record.currentFps, FPSType::fps30);
    EXPECT_EQ(record.currentDesktopMode, DesktopMode::game);
    EXPECT_EQ(record.currentFitMode, DesktopResolutionType::auto_);
    EXPECT_EQ(record.currentRenderMode, RenderMode::intellect);
    EXPECT_EQ(record.currentMouseMode, MouseMode::touch);
    EXPECT_TRUE(record.isEnableHardDecode);
    EXPECT_TRUE(record.enableDesktopBackground);
    EXPECT_TRUE(record.currentSendClipboardContent);
    EXPECT_TRUE(record.currentAcceptClipboardContent);
    EXPECT_EQ(peer->presets, c.presets);
    EXPECT_EQ(record.currentDisplaySetting, startMode(c.width, c.height));
    EXPECT_EQ(record.currentDisplaySettingType.width, c.width);
    EXPECT_EQ(record.currentDisplaySettingType.followType, RdisplayFollowSettingType::followVnrcDisplay);
    // Compares the record's two lists with each other, not with what the peer offered.
    EXPECT_EQ(record.displaySettingListAtStart, record.displaySettingList);
    EXPECT_TRUE(record.remoteControlSettingFullScreen);
    EXPECT_TRUE(record.cloudRecordRememberSwitch);
    // The close-confirm setting arrives without being waited for.
    EXPECT_FALSE(record.remoteControlSettingCloseConfirm);
  }
}

// Each row stores a host text and checks what is left of it after the start. In the Linux rows a
// stored intellect (2) ends as game while quality (5) is kept. In the kvm rows a stored 60 fps
// ends as fps15, while performance mode 3 gives fps30. A text without currentFps in custom mode
// (4) ends at fps15.
TEST_F(RdPropertyStartPeerTest, StoredTextsAndTheHostKindDecideBeforeThePresetRules) {
  struct Case {
    const char* name;
    QString stored;
    bool kvm, remoteLinux;
    int width, hiDPI;
    FPSType fps;
    Clarity clarity;
    DesktopMode desktop;
    QList<QSize> presets;
  };
  // The last two rows store clarity 5, uhd8k, for a remote showing 1920x1080. With hiDPI 1 it
  // comes down to hf and 3840x2160 is sent, twice the shown size in each direction. Without hiDPI
  // it comes down to hd and 1920x1080 is sent. The "custom sd" row goes the other way: clarity 1
  // is raised to hd and nothing is sent.
  const QList<Case> cases{
      {"remoteLinux intellect", uR"({"currentPerformanceMode":4,"currentDesktopMode":2,"currentClarity":2})"_s, false, true,
       1920, 0, FPSType::fps15, Clarity::hd, DesktopMode::game, {}},
      {"remoteLinux quality", uR"({"currentPerformanceMode":4,"currentDesktopMode":5,"currentClarity":2})"_s, false, true,
       1920, 0, FPSType::fps15, Clarity::hd, DesktopMode::quality, {}},
      {"kvm custom 60", uR"({"currentPerformanceMode":4,"currentFps":60,"currentClarity":2})"_s, true, false, 1920, 0,
       FPSType::fps15, Clarity::hd, DesktopMode::game, {}},
      {"kvm high performance", uR"({"currentPerformanceMode":3,"currentClarity":2})"_s, true, false, 1920, 0,
       FPSType::fps30, Clarity::hd, DesktopMode::game, {}},
      {"custom sd", uR"({"currentPerformanceMode":4,"currentFps":30,"currentClarity":1})"_s, false, false, 1920, 0,
       FPSType::fps30, Clarity::hd, DesktopMode::game, {}},
      {"8K on HiDPI 1080", uR"({"currentPerformanceMode":4,"currentFps":60,"currentClarity":5})"_s, false, false, 1920,
       1, FPSType::fps60, Clarity::hf, DesktopMode::game, {QSize(3840, 2160)}},
      {"8K on plain 1080", uR"({"currentPerformanceMode":4,"currentFps":60,"currentClarity":5})"_s, false, false, 1920,
       0, FPSType::fps60, Clarity::hd, DesktopMode::game, {QSize(1920, 1080)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets its own peer and record, so preset sizes and fields from one row cannot leak
    // into the next.
    auto peer = peerShowing(c.width, 1080, c.hiDPI);
    peer->hostText = c.stored;
    peer->remoteLinux = c.remoteLinux;
    RdPropertyData record;
    awaitTask(record.initPropertyData(peer, RemoteTemplateModuleConfig::defaultConfig(), false, c.kvm, false));
    EXPECT_EQ(record.currentFps, c.fps);
    EXPECT_EQ(record.currentClarity, c.clarity);
    EXPECT_EQ(record.currentDesktopMode, c.desktop);
    EXPECT_EQ(peer->presets, c.presets);
  }
}

TEST_F(RdPropertyStartPeerTest, CapabilityReadsTakeTheCoreValuesOrTheirDefaults) {
  auto peer = peerShowing(1920, 1080);
  // codecInfo carries two numbers in one 64-bit value: (5 << 32) | 7 has 5 in the upper half and 7
  // in the lower. This value makes isCurrentHEVC true, while 4 << 32 makes it false. The qint64
  // cast must come before the shift, because shifting a 32-bit int by 32 is undefined.
  peer->values = {{RdCoreProperty::screenCount, 2},           {RdCoreProperty::screenIndex, 0},
                  {RdCoreProperty::newBlackScreenSupport, 1}, {RdCoreProperty::supportLimitSize, 2},
                  {RdCoreProperty::supportUsbip, 1},          {RdCoreProperty::codecInfo, (qint64(5) << 32) | 7},
                  {RdCoreProperty::controlSupportHdrDec, 3},  {RdCoreProperty::clientMonitorSupportHdr, 1}};
  peer->screens = {RdRemoteScreen{0, 0, 1920, 1080}, RdRemoteScreen{1920, 0, 1280, 1024}};
  RdPropertyData record;
  awaitTask(record.initPropertyData(peer, std::nullopt, false, false, false));
  EXPECT_EQ(record.screenCount, 2);
  EXPECT_EQ(record.screenList.size(), 2);
  EXPECT_TRUE(record.isNewBlackScreenSupport);
  EXPECT_FALSE(record.isSupportLimitSize) << "only the value 1 counts";
  EXPECT_TRUE(record.isSupportUsbip);
  EXPECT_TRUE(record.isCurrentHEVC);
  // The core's value is 3 here and still counts as support, unlike supportLimitSize, where 2 does
  // not.
  EXPECT_TRUE(record.isControlSupportHdrDec);
  EXPECT_FALSE(record.isControlMonitorUseHdr);
  EXPECT_FALSE(record.isClientSupportHdrEnc);
  EXPECT_TRUE(record.isClientMonitorSupportHdr);
  EXPECT_TRUE(log.contains(u"[rd_property_data] [initScreenCount] screenCount: 2 screenIndex: 0"_s));

  // A codec of another kind, then none at all.
  peer->values.insert(RdCoreProperty::codecInfo, qint64(4) << 32);
  // Takes no peer: it goes through the connector the start left in the record, so values changed
  // on the peer show up with this call.
  record.updateHDRSupportStatus();
  EXPECT_FALSE(record.isCurrentHEVC);
  peer->values.remove(RdCoreProperty::codecInfo);
  peer->values.insert(RdCoreProperty::screenIndex, 1);
  record.initScreenCount(*peer);
  EXPECT_FALSE(record.isCurrentHEVC);
  EXPECT_EQ(record.screenIndex, 1);

  // Without a connector nothing is read and every flag is false.
  peer->connected = false;
  // The earlier calls have filled reads, so it must be emptied for the next check to cover this
  // one call alone.
  peer->reads.clear();
  record.updateHDRSupportStatus();
  EXPECT_TRUE(peer->reads.isEmpty());
  // The core's value is still 3, so false shows that the flag is reset when the connector is
  // missing, not kept from the last read.
  EXPECT_FALSE(record.isControlSupportHdrDec);
}

// The sixth argument turns on preparation. The stored clarity 5 then stays uhd8k although the
// remote shows 1920x1080, a case in which a full start lowers it to hd. The record still counts as
// initialized afterwards.
TEST_F(RdPropertyStartPeerTest, PreparationReadsOnlyTheTemplateAndTheStoredText) {
  auto peer = peerShowing(1920, 1080);
  peer->hostText = uR"({"currentPerformanceMode":4,"currentFps":60,"currentClarity":5})"_s;
  peer->userText = uR"({"isShowQuitConfirm":false})"_s;
  RdPropertyData record;
  awaitTask(record.initPropertyData(peer, RemoteTemplateModuleConfig::defaultConfig(), false, false, false, true));
  EXPECT_TRUE(peer->reads.isEmpty());
  EXPECT_EQ(peer->listRequests + peer->currentRequests, 0);
  // Comparing the whole list checks the order too, and proves that the user text was not asked for
  // although the peer has one.
  EXPECT_EQ(peer->messages, (QStringList{u"methodIsRemoteSettingRecovery"_s, u"HostStoreCurrentRemoteDesktopProperty R1"_s}));
  EXPECT_TRUE(peer->presets.isEmpty());
  EXPECT_EQ(record.currentClarity, Clarity::uhd8k) << "no clarity check while preparing";
  EXPECT_EQ(record.currentFps, FPSType::fps60);
  EXPECT_TRUE(record.isInitialized);
}

// Guards the stored host text against a save that would put the record's defaults over values it
// never read. The two cases are a save before the start and a save after a start whose read
// failed.
TEST_F(RdPropertyStartPeerTest, SavingNeverOverwritesStoredTextsTheStartHasNotRead) {
  const QString stored = uR"({"currentPerformanceMode":4,"currentFps":60,"lastWindowWidth":900})"_s;
  auto peer = peerShowing(2560, 1440);
  peer->hostText = stored;
  peer->userText = uR"({"showedSmartZPlaySound":true,"reconnectSid":"old"})"_s;
  RdPropertyData record;
  // Set by hand because the save needs a peer to write through and no start has supplied one yet.
  record.desktopConnector = peer;
  // Before the start's reads: the host part stays, the user part keeps its other keys.
  awaitTask(record.savePropertyData());
  EXPECT_EQ(peer->hostText, stored);
  EXPECT_EQ(peer->count(u"HostStoreUpdateRemoteDesktopProperty"_s), 0);
  EXPECT_TRUE(peer->userJson().value(u"showedSmartZPlaySound"_s).toBool());
  // The stored "old" gives way to the record's empty sid, while showedSmartZPlaySound above
  // survives the same save.
  EXPECT_EQ(peer->userJson().value(u"reconnectSid"_s).toString(), QString());

  awaitTask(record.initPropertyData(peer, std::nullopt, false, false, false));
  EXPECT_EQ(record.lastWindowWidth, 900);
  record.lastWindowWidth = 1000;
  awaitTask(record.savePropertyData(false));
  EXPECT_EQ(peer->hostJson().value(u"lastWindowWidth"_s).toDouble(), 1000);
  // 60 came in with the stored text and goes out again with the changed window width, so the save
  // keeps what the start read.
  EXPECT_EQ(peer->hostJson().value(u"currentFps"_s).toInt(), 60);
  // The one write counted here is from the save made before the start.
  EXPECT_EQ(peer->count(u"HostStoreUpdateRemoteUserProperty"_s), 1) << "no user part without the flag";

  // A start whose read failed leaves the stored text alone as well.
  auto failing = peerShowing(2560, 1440);
  failing->hostText = stored;
  failing->failStoredRead = true;
  RdPropertyData other;
  awaitTask(other.initPropertyData(failing, std::nullopt, false, false, false));
  awaitTask(other.savePropertyData());
  EXPECT_EQ(failing->hostText, stored);
  // The failed read holds back the host part only; the user part is still written.
  EXPECT_EQ(failing->count(u"HostStoreUpdateRemoteUserProperty"_s), 1);
}

TEST_F(RdPropertyStartPeerTest, RecoveryOffNeitherReadsNorWritesTheHost) {
  auto peer = peerShowing(2560, 1440);
  peer->recovery = false;
  peer->hostText = uR"({"currentPerformanceMode":4,"currentFps":60})"_s;
  RdPropertyData record;
  awaitTask(record.initPropertyData(peer, RemoteTemplateModuleConfig::defaultConfig(), false, false, false));
  // Gives the save a changed host value, so the zero count of host writes below cannot be
  // explained by there being nothing new to store.
  record.lastWindowWidth = 1000;
  awaitTask(record.savePropertyData());
  EXPECT_EQ(peer->count(u"HostStoreCurrentRemoteDesktopProperty"_s), 0);
  EXPECT_EQ(peer->count(u"HostStoreUpdateRemoteDesktopProperty"_s), 0);
  EXPECT_EQ(record.currentFps, FPSType::fps15) << "the template's speed preset, nothing stored";
  EXPECT_EQ(peer->count(u"HostStoreUpdateRemoteUserProperty"_s), 1);
}

// A stored isShowQuitConfirm of false is handed once to the main window as its close-confirm
// setting. The record's own flag then becomes true and is saved as true. The stored "x" names no
// RecordVideoEnum member and reads as localRecord.
TEST_F(RdPropertyStartPeerTest, UserPartMigratesQuitConfirmAndSnapshotsSaveOnce) {
  auto peer = peerShowing(2560, 1440);
  peer->closeConfirm = true;
  peer->userText = uR"({"isShowQuitConfirm":false,"showedSmartZCpuHeight":true,"reconnectRecordVideoModeEnum":"x"})"_s;
  RdPropertyData record;
  awaitTask(record.initPropertyData(peer, std::nullopt, false, false, false));
  EXPECT_EQ(peer->count(u"methodSetRemoteControlSettingCloseConfirm false"_s), 1);
  EXPECT_TRUE(record.isShowQuitConfirm);
  EXPECT_EQ(record.reconnectRecordVideoModeEnum, RecordVideoEnum::localRecord);

  record.enableRecordVideo = true;
  record.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
  // Copies the live recording fields into the reconnect fields and saves them in a single write.
  // The mode is stored by name, "cloudRecord", and unrelated keys of the user text are kept.
  awaitTask(record.saveReconnectSnapshotFromCurrent(u"sid-9"_s));
  EXPECT_EQ(peer->count(u"HostStoreUpdateRemoteUserProperty ann"_s), 1);
  EXPECT_TRUE(peer->userJson().value(u"pendingReconnectRestore"_s).toBool());
  EXPECT_EQ(peer->userJson().value(u"reconnectSid"_s).toString(), u"sid-9"_s);
  EXPECT_EQ(peer->userJson().value(u"reconnectRecordVideoModeEnum"_s).toString(), u"cloudRecord"_s);
  EXPECT_TRUE(peer->userJson().value(u"showedSmartZCpuHeight"_s).toBool());
  EXPECT_TRUE(peer->userJson().value(u"isShowQuitConfirm"_s).toBool());

  // Clearing saves by itself, which raises the count of user writes from 1 to 2.
  awaitTask(record.clearReconnectSnapshotAndSave());
  EXPECT_EQ(peer->count(u"HostStoreUpdateRemoteUserProperty ann"_s), 2);
  EXPECT_FALSE(peer->userJson().value(u"pendingReconnectRestore"_s).toBool());
  EXPECT_EQ(peer->userJson().value(u"reconnectSid"_s).toString(), QString());
  // Counted without a value, so this also rules out a later call with true.
  EXPECT_EQ(peer->count(u"methodSetRemoteControlSettingCloseConfirm"_s), 1);
}

// The first request goes out at once and a retry follows every 100 ms. Nineteen steps make 1 + 19
// = 20 requests, 99 ms more add none, and the last millisecond brings the 21st, 2000 ms after the
// first.
TEST_F(RdPropertyStartPeerTest, ASilentCoreIsAskedTwentyOneTimesAHundredMillisecondsApart) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared before the record and the coroutine, so the manual clock stays installed until both
  // have been destroyed.
  vn::toolkit::ScopedTimeSource scoped(clock);
  auto peer = std::make_shared<StartPeer>();
  RdPropertyData record;
  // A value from before the polling, to show that unanswered requests leave it alone.
  record.currentDisplaySetting = startMode(1600, 900);
  bool done = false;
  // The lambda captures nothing and takes what it needs as parameters, since those are copied into
  // the coroutine frame. Captures would live in the lambda object, which is a temporary gone at
  // the end of this statement while the coroutine is still suspended. The record and done are
  // passed as pointers and must outlive it.
  QCoro::Task<> reading = [](RdPropertyData* self, std::shared_ptr<StartPeer> core, bool* finished) -> QCoro::Task<> {
    co_await self->initDisplaySettingList(core);
    *finished = true;
  }(&record, peer, &done);
  // The coroutine runs up to its first wait as soon as it is called, so one request is there
  // before the clock moves.
  EXPECT_EQ(peer->listRequests, 1);
  for (int step = 1; step < 20; ++step) clock->advance(100);
  EXPECT_EQ(peer->listRequests, 20);
  EXPECT_FALSE(done);
  clock->advance(99);
  EXPECT_EQ(peer->listRequests, 20);
  clock->advance(1);
  EXPECT_EQ(peer->listRequests, 21);
  // Then the origin, which the core does not give either.
  for (int step = 0; step < 20; ++step) clock->advance(100);
  // The first origin request falls in the same step as the last list request, so twenty further
  // steps give 1 + 20 = 21.
  EXPECT_EQ(peer->currentRequests, 21);
  EXPECT_TRUE(done);
  EXPECT_TRUE(record.displaySettingList.isEmpty());
  EXPECT_FALSE(record.originDisplaySetting.has_value());
  EXPECT_EQ(record.currentDisplaySetting, startMode(1600, 900));
}

}  // namespace
