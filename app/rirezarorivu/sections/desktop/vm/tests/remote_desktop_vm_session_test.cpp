// The view model's start-up, sizing, connection states, save rule and reconnect snapshot, with the
// main window's wake lock.

#include "app_localizations.h"
#include "l10n.h"
#include "vm_fixture.h"
#include "model/desktop/vn_desktop_listener_impl.h"
#include "remote_desktop_info_model.h"
#include "wake_lock_manager.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Adds nothing to the fixture; it names the suite, which the later anonymous namespaces of this
// file use as well.
class SessionTest : public VmTest {};

// Each row gives the remote image, the free area in logical pixels and the view settings, then the
// drawn size, the scale and the reported event expected for them.
TEST_F(SessionTest, SurfaceSizeFollowsFitModeRotationRatioAndTheNewestRequest) {
  struct Row {
    const char* name;
    QSizeF image;
    QSizeF area;
    DesktopResolutionType mode;
    BoxRotation rotation;
    double ratio;
    QSizeF drawn;
    double scale;
    bool overflow;
    const char* event;
  };
  // In the first row 1920 / 1921 would give a scale just under 1, but so small a difference snaps
  // to the area and the scale is exactly 1. In the second a quarter turn makes 1000 x 2000 into
  // 2000 x 1000, which fills the area. In the third the original size ignores the area: 3840 / 1.5
  // = 2560 and 2160 / 1.5 = 1440, more than 1900 x 1000, so it overflows.
  const Row rows[] = {
      {"snaps", {1921, 1079}, {1920, 1080}, DesktopResolutionType::auto_, BoxRotation::zero, 1.0, {1920, 1080}, 1.0,
       false, "自适应"},
      {"rotated", {1000, 2000}, {2000, 1000}, DesktopResolutionType::auto_, BoxRotation::ninety, 1.0, {2000, 1000},
       1.0, false, "自适应"},
      {"original", {3840, 2160}, {1900, 1000}, DesktopResolutionType::origin, BoxRotation::zero, 1.5,
       {2560, 1440}, 1 / 1.5, true, "原始比例"},
  };
  for (const Row& row : rows) {
    auto vm = makeVm(u"split"_s);
    vm->isSplitScreenWindow = true;
    vm->remoteImageWidth = int(row.image.width());
    vm->remoteImageHeight = int(row.image.height());
    vm->propertyData.currentFitMode = row.mode;
    vm->propertyData.currentRotation = row.rotation;
    // Full screen measures the area from the monitor, in physical pixels.
    awaitTask(tabs->setFullScreenAndRebuildRebuildMenu(true));
    vmServices->ratio = row.ratio;
    // The monitor's numbers are the logical area times the ratio: for the third row 1900 * 1.5 =
    // 2850 and 1000 * 1.5 = 1500.
    vmServices->metrics = QVariantMap{{u"deviceWidth"_s, row.area.width() * row.ratio},
                                      {u"deviceHeight"_s, row.area.height() * row.ratio}};
    // Emptied right before the refresh, since the check below wants exactly one event and it must
    // come from this call.
    vmServices->events.clear();
    awaitTask(vm->refreshSurfaceViewSize());
    EXPECT_NEAR(vm->surfaceViewSize.width(), row.drawn.width(), 0.01) << row.name;
    EXPECT_NEAR(vm->surfaceViewSize.height(), row.drawn.height(), 0.01) << row.name;
    EXPECT_NEAR(vm->surfaceScale, row.scale, 1e-9) << row.name;
    EXPECT_EQ(vm->surfaceOverflow, row.overflow) << row.name;
    EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_桌面/屏幕尺寸/"_s + QString::fromUtf8(row.event)})
        << row.name;
    // The rows share one tab controller, so full screen is switched off again before the next view
    // model is made.
    awaitTask(tabs->setFullScreenAndRebuildRebuildMenu(false));
  }
}

TEST_F(SessionTest, OnlyTheNewerOfTwoSizeRequestsWritesTheGeometryMemory) {
  auto vm = makeVm(u"split2"_s);
  vm->isSplitScreenWindow = true;
  vm->remoteImageWidth = 1920;
  vm->remoteImageHeight = 1080;
  vm->bubbleMenuData.screenWidth = 800;
  vm->bubbleMenuData.screenHeight = 600;
  // A QCoro task runs at once up to its first suspension, so the older request is already under
  // way when the size changes; awaiting it further down only collects it.
  QCoro::Task<> older = vm->refreshSurfaceViewSize();
  vm->bubbleMenuData.screenWidth = 1000;
  vm->bubbleMenuData.screenHeight = 700;
  QCoro::Task<> newer = vm->refreshSurfaceViewSize();
  awaitTask(std::move(older));
  awaitTask(std::move(newer));
  EXPECT_EQ(vm->propertyData.lastWindowWidth, 1000);
  EXPECT_EQ(vm->propertyData.lastWindowHeight, 700);
  // Quitting keeps the memory of the window.
  vm->isQuitting = true;
  vm->bubbleMenuData.screenWidth = 300;
  awaitTask(vm->refreshSurfaceViewSize());
  // The refresh saw a width of 300, but while the view model is quitting the remembered 1000
  // stays.
  EXPECT_EQ(vm->propertyData.lastWindowWidth, 1000);

  // Overlapping requests while the monitor answers late: the older one stops at its wait and
  // neither reports nor sizes anything.
  vm->isQuitting = false;
  // Full screen makes the refresh ask for the monitor's metrics, and metricsLater delays that
  // answer, so both requests are waiting at the same time.
  awaitTask(tabs->setFullScreenAndRebuildRebuildMenu(true));
  vmServices->metricsLater = true;
  vmServices->ratio = 1.0;
  vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 1920}, {u"deviceHeight"_s, 1080}};
  vmServices->events.clear();
  int changes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, [&changes] { ++changes; });
  QCoro::Task<> first = vm->refreshSurfaceViewSize();
  QCoro::Task<> second = vm->refreshSurfaceViewSize();
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  EXPECT_EQ(vmServices->events.size(), 1);
  // Two requests, one changed signal and one event: the older request finds after its wait that a
  // newer one exists and gives up.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(vm->surfaceViewSize, QSizeF(1920, 1080));
}

TEST_F(SessionTest, StartUpLogsFirstKeysItsUploadLogAndTakesTheFrameRate) {
  struct Row {
    std::optional<int> answer;
    int expected;
  };
  // No answer and an answer of 0 both fall back to 60 frames; a real rate such as 144 is taken as
  // it is.
  const Row rows[] = {{std::nullopt, 60}, {0, 60}, {144, 144}};
  int n = 0;
  for (const Row& row : rows) {
    // Each row gets a session id of its own, so no row meets the connector or the upload key of
    // the one before.
    const QString id = u"I"_s + QString::number(n++);
    connectDesktop(id);
    vmServices->maxFps = row.answer;
    log.clear();
    auto vm = makeVm(id);
    EXPECT_EQ(vm->localMaxFps, row.expected) << n;
    const QStringList lines = log.lines();
    const qsizetype first = lines.indexOf(u"info:[remote_desktop_vm] [_init] starting remote desktop initialization process"_s);
    ASSERT_GE(first, 0);
    // Lines of other levels may come earlier; what must not come earlier is a line of level info.
    for (qsizetype i = 0; i < first; ++i) EXPECT_FALSE(lines[i].startsWith(u"info:"_s)) << lines[i].toStdString();
    EXPECT_EQ(vm->uploadLogKey, id + u"-desktop"_s);
    EXPECT_EQ(vmServices->reporters.value(vm->uploadLogKey), u"desktop"_s);
  }
  // A seamless session reports itself as such.
  connectDesktop(u"SEAM"_s);
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"SEAM"_s;
  arguments.multipleTabController = tabs;
  auto seamless = RemoteDesktopVM::create(arguments);
  made.push_back(seamless);
  // Written before the wait, because the start-up builds the upload key from it: SEAM becomes
  // SEAM-superdesktop instead of SEAM-desktop.
  seamless->seamlessParam = u"notepad"_s;
  ASSERT_TRUE(StandinHarness::waitFor([&] { return seamless->isStartupDone; }));
  EXPECT_EQ(seamless->uploadLogKey, u"SEAM-superdesktop"_s);
}

TEST_F(SessionTest, FastCodeHostGrantingNothingGetsThreeTipsInOrder) {
  auto host = makeHost(u"FC1"_s);
  // An empty map grants no right at all, and it has to be on the host before the session is
  // connected and the view model reads it.
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"123456789"_s, QCborMap{});
  connectDesktop(u"FC1"_s, host);
  auto vm = makeVm(u"FC1"_s);
  QList<int> glyphs;
  for (const RestrictTipModel& tip : vm->restrictTipList) glyphs << tip.icon;
  // Compared as a list, so the order of the tips counts as well as their number.
  EXPECT_EQ(glyphs, (QList<int>{59198, 59200, 59199}));
  EXPECT_FALSE(vm->enableControl);
}

TEST_F(SessionTest, AFailingStepIsLoggedAndTheReleaseHandlersStillCome) {
  connectDesktop(u"F1"_s);
  // Without the plug-in's native side the support query fails.
  vn::plugins::uikit_texture::uninstall();
  log.clear();
  auto vm = makeVm(u"F1"_s);
  EXPECT_TRUE(log.contains(u"error:[remote_desktop_vm] [_init] step 7 failed: "_s)) << log.lines().join(u"\n"_s).toStdString();
  // Step 7 failed, yet the no-sleep call was still made once: a failing step does not end the
  // start-up.
  EXPECT_EQ(vmServices->noSleepCalls, 1);
  // The plug-in was taken out for the whole process, so it is put back for the tests that follow.
  // The checks above are EXPECTs, which do not return early and skip this.
  vn::plugins::uikit_texture::install(nullptr);
}

TEST_F(SessionTest, SuccessListensOnceAndReconnectKeepsASnapshotOfTheSession) {
  auto connector = connectDesktop(u"R1"_s);
  // The session id is what the snapshot is matched by later, so it is set before the view model
  // starts.
  connector->sid = u"sid-A"_s;
  auto vm = makeVm(u"R1"_s);
  log.clear();
  // The start-up has already installed the listener and the log was cleared after it, so a second
  // installation would show up here as a new line.
  vm->pluginMgrStateModify(PluginState::success, std::nullopt);
  vm->pluginMgrStateModify(PluginState::success, std::nullopt);
  EXPECT_TRUE(log.matching(u"listen plugin success"_s).isEmpty());
  EXPECT_EQ(connector->_desktopListenerOwner()->viewModel(), vm);

  vm->propertyData.enableRecordVideo = true;
  vm->propertyData.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
  vm->pluginMgrStateModify(PluginState::reConnect, std::nullopt);
  // The state change only starts the work: the texture is given up and the user part is saved
  // later, so both are waited for before the saved text is read.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->textureId == -1 && vmServices->userSaves > 0; }));
  const QJsonObject saved = vmServices->userJson();
  EXPECT_TRUE(saved.value(u"pendingReconnectRestore"_s).toBool());
  EXPECT_EQ(saved.value(u"reconnectSid"_s).toString(), u"sid-A"_s);
  EXPECT_TRUE(saved.value(u"reconnectEnableRecordVideo"_s).toBool());
  EXPECT_EQ(saved.value(u"reconnectRecordVideoModeEnum"_s).toString(), u"cloudRecord"_s);

  // The same session's next view model restores it.
  vm->dispose();
  // With the old view model disposed and the record of switches emptied, the startRecord awaited
  // below belongs to the new one.
  vmServices->switches.clear();
  auto again = makeVm(u"R1"_s);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->switches.contains(u"startRecord"_s); }));
  EXPECT_TRUE(again->propertyData.enableRecordVideo);
  // The pending mark goes once the restore is done, so one snapshot is not restored a second time.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vmServices->userJson().value(u"pendingReconnectRestore"_s).toBool(); }));
}

TEST_F(SessionTest, AnotherSessionsSnapshotIsClearedAndNotRestored) {
  auto connector = connectDesktop(u"R2"_s);
  connector->sid = u"sid-B"_s;
  // The snapshot belongs to sid-A while the connector says sid-B. The extra key keep stands for
  // whatever else the user part holds.
  vmServices->userPart = uR"({"pendingReconnectRestore":true,"reconnectSid":"sid-A","reconnectEnableRecordVideo":true,"keep":5})"_s;
  auto vm = makeVm(u"R2"_s);
  // The save marks the point where the snapshot has been dealt with; checking for startRecord
  // before it would prove nothing.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->userSaves > 0; }));
  EXPECT_FALSE(vmServices->switches.contains(u"startRecord"_s));
  EXPECT_FALSE(vmServices->userJson().value(u"pendingReconnectRestore"_s).toBool());
  // What else the user part holds stays.
  EXPECT_EQ(vmServices->userJson().value(u"keep"_s).toInt(), 5) << vmServices->savedParts.join(u"\n"_s).toStdString();
  EXPECT_FALSE(vm->propertyData.enableRecordVideo);
}

TEST_F(SessionTest, PhoneWithUnreportedControlTypeGetsTheToast) {
  auto host = makeHost(u"P1"_s);
  RemoteAddrInfo address;
  address.remote = HostStateInfo::fromRecentFastCodeJson(QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"android"_s}}}});
  host->remoteAddrInfo = address;
  connectDesktop(u"P1"_s, host);
  auto vm = makeVm(u"P1"_s);
  ASSERT_TRUE(vm->isRemoteMobile());
  bool ran = false;
  // The callback runs only when the control type is supported. Before the phone has reported one,
  // the toast takes its place; after type 2 is reported, the callback runs.
  vm->isControlTypeSupport([&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(vmServices->toasts, QStringList{l10n().unSupportControlType()});
  vm->onNotifyControlType(2);
  vm->isControlTypeSupport([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(SessionTest, OnlyANormalSessionSavesItsProperties) {
  struct Row {
    const char* name;
    bool split;
    bool seamlessMode;
    bool seamlessClosed;
    std::optional<QString> seamlessPath;
    int saves;
  };
  // Each row after the first sets a single mark, so every one of the four is shown to stop the
  // save by itself.
  const Row rows[] = {{"normal", false, false, false, std::nullopt, 1},
                      {"split", true, false, false, std::nullopt, 0},
                      {"seamless", false, true, false, std::nullopt, 0},
                      {"after seamless", false, false, true, std::nullopt, 0},
                      {"seamless app", false, false, false, u"C:/app.exe"_s, 0}};
  for (const Row& row : rows) {
    auto vm = makeVm(u"nobody"_s);
    vm->isSplitScreenWindow = row.split;
    vm->isSeamlessMode = row.seamlessMode;
    vm->seamlessClosed = row.seamlessClosed;
    vm->seamlessPath = row.seamlessPath;
    // Reset after the start-up, so the count covers the dispose alone.
    vmServices->propertySaves = 0;
    vm->dispose();
    // The save that dispose starts may need the event loop, so pending events are run before the
    // count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(vmServices->propertySaves, row.saves) << row.name;
  }
}

TEST_F(SessionTest, DisabledBitrateMenuKeepsTheSavedBitrateBack) {
  auto host = makeHost(u"B1"_s);
  connectDesktop(u"B1"_s, host);
  host->info = QCborMap{{u"platform"_s, u"windows"_s}};
  vmServices->menuControl = MenuControlInfo::fromJson(QVariantMap{{u"pc_desktop_bitrate"_s, false}});
  auto vm = makeVm(u"B1"_s);
  // The performance switch shows that the saved settings have been applied. Where the PC menu list
  // applies, the check for a missing bitrate switch has to wait for it, or it would pass too
  // early.
  if (vm->isRemoteForPCMenuList()) {
    ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->switches.contains(u"switchPerformanceMode"_s); }));
  }
  EXPECT_FALSE(vmServices->switches.contains(u"switchBitrate"_s));
  vmServices->menuControl.reset();
  // Both the service's answer and the view model's own copy are cleared. With no control info
  // left, the given default of true still holds only where the PC menu list applies.
  vm->menuControl.reset();
  EXPECT_EQ(vm->initMenuControl(true, u"pc_desktop_bitrate"_s), vm->isRemoteForPCMenuList());
}

// Five calls give two switches: off while already off does nothing, on switches, on again does
// nothing, off with the scene set stays on, and the last off switches. The first step relies on
// the lock being off when the test begins.
TEST(WakeLockManagerTest, SwitchesOnlyOnChangeAndAScenePinsItOn) {
  WakeLockManager& manager = WakeLockManager::instance();
  QList<bool> switched;
  // The manager is one shared instance and the replacement below captures a local list by
  // reference, so the saved function must be back before the test returns.
  const auto saved = manager.platformSwitch;
  manager.platformSwitch = [&switched](bool on) -> QCoro::Task<> {
    switched.append(on);
    co_return;
  };
  awaitTask(manager.applyByConfig(false));
  awaitTask(manager.applyByConfig(true));
  awaitTask(manager.applyByConfig(true));
  awaitTask(manager.applyByConfig(false, true));
  EXPECT_TRUE(manager.applied());
  awaitTask(manager.applyByConfig(false));
  EXPECT_EQ(switched, (QList<bool>{true, false}));
  manager.platformSwitch = saved;
}

}  // namespace

namespace {

TEST(RemoteDesktopInfoModelTest, JsonRoundTripAndBadIndexes) {
  RemoteDesktopInfoModel model;
  model.remoteId = u"R9"_s;
  model.pluginType = PluginType::desktopWatch;
  model.status = RemoteDesktopUbwKmStatusWindowType::accept;
  const QVariantMap json = model.toJsonFullMap();
  // Enums travel as their index: desktopWatch is 1 and accept is 3.
  EXPECT_EQ(json.value(u"pluginType"_s).toInt(), 1);
  EXPECT_EQ(json.value(u"status"_s).toInt(), 3);
  // An unset fast code may be missing from the map or be there as null; both pass.
  EXPECT_FALSE(json.value(u"fastCode"_s).isValid() && !json.value(u"fastCode"_s).isNull());
  const RemoteDesktopInfoModel back = RemoteDesktopInfoModel::fromFullJson(json);
  EXPECT_EQ(back.remoteId, model.remoteId);
  EXPECT_EQ(back.pluginType, model.pluginType);
  EXPECT_EQ(back.status, model.status);
  EXPECT_EQ(RemoteDesktopInfoModel().toJsonFullMap().value(u"status"_s).toInt(), 0);

  // An empty map leaves the record empty; a text index counts as 0; one outside is an error.
  EXPECT_FALSE(RemoteDesktopInfoModel::fromFullJson({}).pluginType.has_value());
  EXPECT_EQ(RemoteDesktopInfoModel::fromFullJson({{u"pluginType"_s, u"3"_s}}).pluginType, PluginType::desktop);
  EXPECT_THROW(RemoteDesktopInfoModel::fromFullJson({{u"status"_s, 7}}), std::out_of_range);
  EXPECT_THROW(RemoteDesktopInfoModel::fromFullJson({{u"pluginType"_s, -1}}), std::out_of_range);
}

}  // namespace

namespace {

TEST_F(SessionTest, ClipboardDirectionsFollowTheHostsRightsAndTheSavedChoice) {
  struct Row {
    const char* name;
    bool clip;
    bool dragDrop;
    bool savedSend;
    bool savedAccept;
    bool send;
    bool accept;
  };
  // A direction is switched on only if the host grants the clipboard and the saved choice wants
  // it. In the last row both choices are saved as true and both switches still get false. The drag
  // right decides about enableDrag alone.
  const Row rows[] = {{"clipboard only", true, false, false, true, false, true},
                      {"both", true, true, true, false, true, false},
                      {"neither", false, false, true, true, false, false}};
  // Each switch saves what it is given, as the real ones do: the saved choice is read before them.
  vmServices->clipboardSwitchesKeep = true;
  int n = 0;
  for (const Row& row : rows) {
    const QString id = u"CL"_s + QString::number(n++);
    // This is the answer the service gives when the connection succeeds, so it has to be filled in
    // before connectDesktop.
    services->answerOnSuccess->isClip = row.clip;
    services->answerOnSuccess->isDragdrop = row.dragDrop;
    connectDesktop(id);
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.multipleTabController = tabs;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    // Written between create and the wait, in the place of a saved choice, so that the start-up
    // finds it.
    vm->propertyData.currentSendClipboardContent = row.savedSend;
    vm->propertyData.currentAcceptClipboardContent = row.savedAccept;
    vmServices->switchValues.clear();
    ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
    EXPECT_EQ(vmServices->lastSwitch(u"switchSendClipboardContent"_s).toBool(), row.send) << row.name;
    EXPECT_EQ(vmServices->lastSwitch(u"switchAcceptClipboardContent"_s).toBool(), row.accept) << row.name;
    // enableDrag is not called with false when the right is missing; it is not called at all,
    // which lastSwitch shows as an invalid value.
    EXPECT_EQ(vmServices->lastSwitch(u"enableDrag"_s).isValid(), row.dragDrop) << row.name;
  }
}

TEST_F(SessionTest, SavedDesktopSettingsReachTheCore) {
  auto connector = connectDesktop(u"DS"_s);
  const qint64 pid = *connector->_pluginId();
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"DS"_s;
  arguments.multipleTabController = tabs;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  vm->propertyData.currentFps = FPSType::fps60;
  vm->propertyData.isFpsLocked = true;
  vm->propertyData.enableDesktopBackground = false;
  // Taken before the start-up is let run, so the counts below cover the calls that the start-up
  // makes to the core.
  const qint64 mark = harness().mark();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
  const QList<QJsonArray> fps = harness().argsOf(mark, u"control_desktop_set_maxfps"_s);
  // ASSERT, because the next lines index the list and must not run on an empty one.
  ASSERT_EQ(fps.size(), 1);
  EXPECT_EQ(fps[0].first().toInteger(), pid);
  EXPECT_TRUE(fps[0].contains(60)) << QJsonDocument(fps[0]).toJson().toStdString();
  const QList<QJsonArray> themes = harness().argsOf(mark, u"control_desktop_enable_desktopthemes"_s);
  ASSERT_EQ(themes.size(), 1);
  // The background was saved as off, so the core gets 0 after the plug-in id.
  EXPECT_EQ(themes[0], (QJsonArray{pid, 0}));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_switch_mode"_s).size(), 1);
}

}  // namespace

namespace {

TEST_F(SessionTest, MappingStatusComesFromTheMainWindowAndABadAnswerKeepsTheDefault) {
  struct Row {
    QVariant tablet;
    QVariant gamepad;
    bool enableTabletMap;
    int gamepadMappedIndex;
  };
  // An invalid answer and a text that is no number leave the defaults, false and -1.
  const Row rows[] = {{true, 2, true, 2}, {QVariant(), u"not a number"_s, false, -1}};
  for (const Row& row : rows) {
    vmServices->mainAnswers.insert(u"GetTabletMapEnable"_s, row.tablet);
    vmServices->mainAnswers.insert(u"GetGamepadMappedIndex"_s, row.gamepad);
    vmServices->mainMessages.clear();
    auto vm = makeVm(u"nobody"_s);
    // Only the first two messages are compared: the start-up asks for the tablet first and the
    // gamepad second, and may ask for more afterwards.
    EXPECT_EQ(vmServices->mainMessages.mid(0, 2), (QStringList{u"GetTabletMapEnable"_s, u"GetGamepadMappedIndex"_s}));
    EXPECT_EQ(vm->enableTabletMap, row.enableTabletMap);
    EXPECT_EQ(vm->gamepadMappedIndex, row.gamepadMappedIndex);
    EXPECT_EQ(vm->deviceVersion, u"10.0.19045"_s);
  }
}

}  // namespace

namespace {

TEST_F(SessionTest, ARemotePhoneLeavesRoomForItsSideBar) {
  // The phone's platform is given twice, in the answer of the connected session and in the host's
  // address, so both sources agree.
  services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"android"_s}};
  auto host = makeHost(u"PH"_s);
  RemoteAddrInfo address;
  address.remote = HostStateInfo::fromRecentFastCodeJson(QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"android"_s}}}});
  host->remoteAddrInfo = address;
  connectDesktop(u"PH"_s, host);
  auto vm = makeVm(u"PH"_s);
  vm->isSplitScreenWindow = true;
  vm->remoteImageWidth = 1080;
  vm->remoteImageHeight = 2340;
  vm->bubbleMenuData.screenWidth = 1280;
  // 32 of the 832 are not available for the picture, which leaves 800. The width would allow 1000
  // / 1080, about 0.93, the height only 800 / 2340, about 0.34, and the smaller one is the scale.
  vm->bubbleMenuData.screenHeight = 832;
  awaitTask(vm->refreshSurfaceViewSize());
  // A 1000 x 800 area once the side bar took its 280; the height decides.
  EXPECT_NEAR(vm->surfaceScale, 800.0 / 2340.0, 1e-9);
  EXPECT_TRUE(log.contains(u"displayWidth:1000 displayHeight:800"_s)) << log.matching(u"refreshview"_s).join(u"\n"_s).toStdString();
}

}  // namespace
