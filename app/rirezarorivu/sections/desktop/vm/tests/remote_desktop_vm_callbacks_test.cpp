// The core's desktop events on a view model over the stand-in core: the picture's size, the
// privacy screen, screens, rotation, the extended display, the remote update and the black
// border.

#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class CallbacksTest : public VmTest {
 protected:
  // A connected view model whose start-up records are cleared.
  std::shared_ptr<RemoteDesktopVM> startedVm(const QString& id, std::shared_ptr<VNHost> host = nullptr) {
    connectDesktop(id, std::move(host));
    auto vm = makeVm(id);
    clearRecords();
    return vm;
  }
  void clearRecords() {
    vmServices->actions.clear();
    vmServices->minSizes.clear();
    vmServices->aspectLocks.clear();
    vmServices->frames.clear();
    vmServices->windowCalls.clear();
    vmServices->menuBuilds = 0;
    vn::plugins::uikit_texture::clearCalls();
    log.clear();
  }
  qint64 pidOf(const QString& id) { return *VNPluginMgr::share().desktopInterface(PluginType::desktop, id)->_pluginId(); }

  // A partner-ID host of the signed-in account (or another's) with its client version and
  // platform.
  static std::shared_ptr<VNHost> fastCodeHost(const QString& id, const QString& version, bool owned,
                                              const QString& platform = u"windows"_s) {
    auto host = makeHost(id);
    host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"123456789"_s, QCborMap{});
    host->fcStateInfo->version = version;
    RemoteAddrInfo address;
    address.remote = HostStateInfo::fromRecentFastCodeJson(
        QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, platform}}}});
    address.remote->ownedFastcode = owned;
    host->remoteAddrInfo = address;
    return host;
  }
};

TEST_F(CallbacksTest, ANewPictureSizeSendsTheFrameRateRebindsAndLocksTheWindowToIt) {
  auto vm = startedVm(u"IMG"_s);
  const qint64 pid = pidOf(u"IMG"_s);
  vm->propertyData.currentFps = FPSType::fps60;
  vm->propertyData.isFpsLocked = true;
  vm->remoteImageWidth = 0;
  vm->remoteImageHeight = 0;
  const qint64 mark = harness().mark();
  int refreshes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::refreshTurnEnded, [&refreshes] { ++refreshes; });
  awaitTask(vm->_onImageInfo(1920, 1080, 0));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_maxfps"_s), (QList<QJsonArray>{QJsonArray{pid, 60, 1, 1, 0}}));
  EXPECT_EQ(vm->remoteImageWidth, 1920);
  EXPECT_EQ(vm->remoteImageHeight, 1080);
  // The surface was refreshed, the window's minimum has the picture's aspect with a short side
  // of 300 plus the title bar, and the window's body is locked to the picture.
  EXPECT_EQ(refreshes, 1);
  ASSERT_EQ(vmServices->minSizes.size(), 1);
  EXPECT_EQ(vmServices->minSizes[0].first, 3);
  EXPECT_NEAR(vmServices->minSizes[0].second.width(), 533.3333333, 1e-6);
  EXPECT_NEAR(vmServices->minSizes[0].second.height(), 332, 1e-9);
  EXPECT_EQ(vmServices->aspectLocks, (QList<QVariantList>{QVariantList{qint64(3), true, 1920, 1080, 32}}));

  // The same size again only sends the frame rate.
  clearRecords();
  const qint64 again = harness().mark();
  awaitTask(vm->_onImageInfo(1920, 1080, 0));
  EXPECT_EQ(harness().argsOf(again, u"control_desktop_set_maxfps"_s).size(), 1);
  EXPECT_TRUE(vmServices->minSizes.isEmpty());
  EXPECT_TRUE(vmServices->aspectLocks.isEmpty());
  EXPECT_EQ(refreshes, 1);

  // A size that is not positive in both sides changes nothing but the rebuild a second later.
  clearRecords();
  const qint64 bad = harness().mark();
  for (const auto& [w, h] : {std::pair{0, 1080}, std::pair{1920, -1}}) awaitTask(vm->_onImageInfo(w, h, 0));
  EXPECT_TRUE(harness().callsSince(bad).isEmpty());
  EXPECT_EQ(vm->remoteImageWidth, 1920);
  EXPECT_EQ(vmServices->menuBuilds, 0);
  clock->advance(999);
  EXPECT_EQ(vmServices->menuBuilds, 0);
  clock->advance(1);
  EXPECT_EQ(vmServices->menuBuilds, 1);
}

TEST_F(CallbacksTest, TwoTabsAndAnotherSplitScreenChannelLeaveTheWindowAlone) {
  auto vm = startedVm(u"TAB2"_s);
  tabs->addTab(u"tab-2"_s, u"second"_s);
  vm->remoteImageWidth = 0;
  awaitTask(vm->_onImageInfo(1280, 720, 0));
  EXPECT_EQ(vm->remoteImageWidth, 1280);
  EXPECT_TRUE(vmServices->minSizes.isEmpty());
  EXPECT_TRUE(vmServices->aspectLocks.isEmpty());

  // With split screen on, another channel's size belongs to that channel's window.
  vm->propertyData.splitScreenEnable = true;
  awaitTask(vm->_onImageInfo(800, 600, 2));
  EXPECT_EQ(vm->remoteImageWidth, 1280);
  EXPECT_EQ(vmServices->lastAction(u"sendSplitScreenForOnImageInfo"_s), (QVariantList{800, 600, 2}));
}

TEST_F(CallbacksTest, PrivacyScreenSupportOnAnOwnedDeviceFollowsTheRemoteVersion) {
  struct Row {
    const char* version;
    const char* platform;
    bool owned;
    bool supported;
  };
  const Row rows[] = {
      {"16.0.0.23000", "windows", true, true},  {"6.7.0.0", "windows", true, false},
      {"", "windows", true, false},             {"5.6.0.1", "windows", true, true},
      {"16.0.0.21200", "macos", true, true},    {"16.0.0.21200", "windows", true, false},
      {"16.x.0.1", "windows", true, false},     {"6.7.0.0", "windows", false, true},
  };
  int n = 0;
  for (const Row& row : rows) {
    const QString id = u"BS"_s + QString::number(n++);
    services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, QString::fromUtf8(row.platform)}};
    auto vm = startedVm(id, fastCodeHost(id, QString::fromUtf8(row.version), row.owned, QString::fromUtf8(row.platform)));
    vm->propertyData.enablePrivacyScreenAuto = true;
    std::optional<bool> completed;
    vm->privacyScreenCompleter = [&completed](bool value) { completed = value; };
    awaitTask(vm->_onSuportBlackScreen(1));
    EXPECT_EQ(vm->isSupportBlackScreen, row.supported) << row.version << " " << row.platform;
    EXPECT_TRUE(vm->isBlackScreenSupportKnown);
    EXPECT_EQ(completed, std::optional<bool>(row.supported)) << row.version;
    EXPECT_FALSE(vm->privacyScreenCompleter);
    // Switched on by itself only on the signed-in account's own device.
    const bool switched = vmServices->actionNames().contains(u"switchPrivacyScreen"_s);
    EXPECT_EQ(switched, row.supported && row.owned) << row.version;
  }
}

TEST_F(CallbacksTest, AKvmRemoteNeverHasThePrivacyScreen) {
  services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"pexakvm"_s}};
  auto vm = startedVm(u"KVM"_s);
  vm->propertyData.enablePrivacyScreenAuto = true;
  awaitTask(vm->_onSuportBlackScreen(1));
  EXPECT_FALSE(vm->isSupportBlackScreen);
  EXPECT_FALSE(vmServices->actionNames().contains(u"switchPrivacyScreen"_s));
  vm->onNotifyBlackScreen(1);
  EXPECT_FALSE(vm->propertyData.enablePrivacyScreen);
  // The VGA status of the box decides its no-signal state.
  vm->onKvmPerpheralRes(1, 1);
  EXPECT_FALSE(vm->isNOSignal());
  vm->onKvmPerpheralRes(1, 0);
  EXPECT_TRUE(vm->isNOSignal());
}

TEST_F(CallbacksTest, FewerScreensSwitchToTheLastOneLeft) {
  auto vm = startedVm(u"SCR"_s);
  vm->propertyData.screenCount = 3;
  vm->propertyData.screenIndex = 2;
  const qint64 mark = harness().mark();
  awaitTask(vm->_onEnumScreenEvent(1));
  EXPECT_TRUE(log.contains(u"info:onEnumScreenEvent auto switch screen 0"_s)) << log.lines().join(u"\n"_s).toStdString();
  EXPECT_EQ(vmServices->lastAction(u"switchScreen"_s), (QVariantList{0, false}));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_request_displaysetting"_s).size(), 1);
  EXPECT_EQ(vmServices->menuBuilds, 1);

  // An unchanged count only asks for the display settings.
  clearRecords();
  vm->propertyData.screenCount = 2;
  vm->propertyData.screenIndex = 1;
  awaitTask(vm->_onEnumScreenEvent(2));
  EXPECT_TRUE(vmServices->actions.isEmpty());
  EXPECT_EQ(vmServices->menuBuilds, 0);
}

TEST_F(CallbacksTest, RotationTurnsAnIosPictureAndOnlyRotatesElsewhere) {
  // A Windows host: only the core's rotate call.
  auto windowsVm = startedVm(u"ROTW"_s);
  qint64 mark = harness().mark();
  awaitTask(windowsVm->_onNotifyRotation(3));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_rotate_clientscreen"_s).size(), 1);
  EXPECT_EQ(windowsVm->propertyData.currentRotation, BoxRotation::zero);

  auto host = makeHost(u"ROTI"_s);
  RemoteAddrInfo address;
  address.remote = HostStateInfo::fromRecentFastCodeJson(QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"ios"_s}}}});
  host->remoteAddrInfo = address;
  auto vm = startedVm(u"ROTI"_s, host);
  vm->isSplitScreenWindow = true;  // the image size getters read the stored size
  vm->remoteImageWidth = 1170;
  vm->remoteImageHeight = 2532;
  mark = harness().mark();
  awaitTask(vm->_onNotifyRotation(3));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_rotate_clientscreen"_s).size(), 1);
  EXPECT_EQ(vm->propertyData.currentRotation, BoxRotation::ninety);
  EXPECT_EQ(vm->remoteImageWidth, 2532);
  EXPECT_EQ(vm->remoteImageHeight, 1170);
  EXPECT_TRUE(log.contains(u"info:[remote_desktop_vm] [onNotifyRotation] received rotation: 3"_s));
  // A value the remote does not name leaves the saved rotation; 2 keeps the size.
  awaitTask(vm->_onNotifyRotation(7));
  EXPECT_EQ(vm->propertyData.currentRotation, BoxRotation::ninety);
  awaitTask(vm->_onNotifyRotation(2));
  EXPECT_EQ(vm->propertyData.currentRotation, BoxRotation::oneEighty);
  EXPECT_EQ(vm->remoteImageWidth, 2532);
}

TEST_F(CallbacksTest, ExtendedDisplayRestoresTheSavedCountOnceAndTakesTheAnswerToItsCommand) {
  auto vm = startedVm(u"EXT"_s);
  const qint64 pid = pidOf(u"EXT"_s);
  vm->propertyData.lastRemoteVirtualScreenCount = 5;
  qint64 mark = harness().mark();
  vm->onExtendDisplayStatus();
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_config_extenddisplay_ex"_s), (QList<QJsonArray>{QJsonArray{pid, 3}}));
  EXPECT_TRUE(vm->extendDisplayStatusSeen);

  // The answer within six seconds of the command: the count the remote now has is saved.
  ASSERT_TRUE(harness().script(u"control_desktop_get_extenddisplay_status"_s,
                               QJsonArray{uR"({"support":true,"can_change":true,"current_count":3})"_s,
                                          uR"({"support":true,"can_change":true,"current_count":1})"_s,
                                          u"[1,2]"_s}));
  vm->onExtendDisplayStatus();
  EXPECT_EQ(vm->propertyData.lastRemoteVirtualScreenCount, 3);
  // Later statuses neither restore nor save.
  mark = harness().mark();
  vm->onExtendDisplayStatus();
  EXPECT_EQ(vm->propertyData.lastRemoteVirtualScreenCount, 3);
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_config_extenddisplay_ex"_s).isEmpty());
  // A status that is not an object counts as no support and changes nothing.
  vm->onExtendDisplayStatus();
  EXPECT_EQ(vm->propertyData.lastRemoteVirtualScreenCount, 3);
  EXPECT_EQ(vmServices->menuBuilds, 4);
}

TEST_F(CallbacksTest, RemoteUpdateFlagsMarkTheMenuOrStopTheReconnect) {
  auto vm = startedVm(u"UPD"_s);
  vm->onReceivedUpdateRes(0, 1);
  EXPECT_TRUE(vm->propertyData.hasRemoteUpdate);
  EXPECT_EQ(vmServices->menuBuilds, 1);
  const auto connector = VNPluginMgr::share().desktopInterface(PluginType::desktop, u"UPD"_s);
  ASSERT_TRUE(connector->getShouldReconnect());
  vm->onReceivedUpdateRes(0, 3);
  EXPECT_TRUE(vm->isRemoteUpdating);
  EXPECT_FALSE(connector->getShouldReconnect());
  // Without the window's update provider the flag is only logged.
  EXPECT_TRUE(log.contains(u"info:changeRemoteUpdating error isUpdating true"_s));
  vm->onReceivedUpdateRes(0, 9);
  EXPECT_EQ(vmServices->menuBuilds, 1);
}

TEST_F(CallbacksTest, BlackBorderIsKeptAndCalibratedOnlyWhenSwitchedOn) {
  auto vm = startedVm(u"BB"_s);
  vm->onNotifyBlackBorder(10, 20, 1910, 1060, true);
  EXPECT_EQ(vm->blackBorderRect, QRectF(QPointF(10, 20), QPointF(1910, 1060)));
  EXPECT_TRUE(vm->hasDetectBlackBorder());
  EXPECT_FALSE(vmServices->actionNames().contains(u"calibrateBlackBorderCoordinateWithRect"_s));
  EXPECT_TRUE(log.contains(u"info:[_notifyBlackBorder], blackBorderRect=Rect.fromLTRB(10, 20, 1910, 1060), isBlackBorderDetected=true"_s));

  vm->propertyData.enableDesktopBlackBorder = true;
  vm->onNotifyBlackBorder(0, 0, 1920, 1080, true);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isWarpWindowPending; }));
  EXPECT_EQ(vmServices->lastAction(u"calibrateBlackBorderCoordinateWithRect"_s),
            (QVariantList{true, QRectF(0, 0, 1920, 1080)}));
  // An empty rectangle is no border.
  vm->onNotifyLiveBlackBorder(5, 5, 5, 900, true);
  EXPECT_FALSE(vm->hasDetectBlackBorder());

  // After dispose only the live notice is kept.
  vm->dispose();
  vm->onNotifyBlackBorder(1, 2, 3, 4, true);
  EXPECT_EQ(vm->blackBorderRect, QRectF(QPointF(5, 5), QPointF(5, 900)));
  vm->onNotifyLiveBlackBorder(1, 2, 3, 4, false);
  EXPECT_EQ(vm->blackBorderRect, QRectF(QPointF(1, 2), QPointF(3, 4)));
}

TEST_F(CallbacksTest, FirstFrameRecordsItsDelayAndRestoresAfterAChannelSwitch) {
  auto vm = startedVm(u"FF"_s);
  vm->connectStartTime = vn::toolkit::nowMs() - 1234;
  vm->propertyData.currentDesktopMode = DesktopMode::speed;
  vm->propertyData.enablePrivacyScreen = true;
  vm->onFirstFrameEvent(0);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->firstFrameDelay != 0; }));
  EXPECT_EQ(vm->firstFrameDelay, 1234);
  EXPECT_TRUE(vm->isSpeedModeAtFirstFrame);
  EXPECT_FALSE(vmServices->actionNames().contains(u"switchPrivacyScreen"_s));

  vmServices->actionAnswers.insert(u"isWaitingSwitchChannel"_s, true);
  vm->onFirstFrameEvent(0);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->actionNames().contains(u"switchPrivacyScreen"_s); }));
  EXPECT_EQ(vmServices->lastAction(u"handleSwitchResult"_s), (QVariantList{true}));
}

}  // namespace
