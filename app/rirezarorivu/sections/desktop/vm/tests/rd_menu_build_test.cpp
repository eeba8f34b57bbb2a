// The session menu trees as the toolbar receives them: the server's menu control, the assembly
// per kind of host, the desktop settings menu, the support tests, the choice lists and the bottom
// menu of a mobile host, on a host connected through the stand-in core.
#include <gtest/gtest.h>

#include "app_localizations.h"
#include "global.h"
#include "rd_menu_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

using MenuBuildTest = MenuTest;

TEST(MenuControlInfoTest, ReadsEveryTextKeyAsABoolAndIgnoresWhatIsNoMap) {
  struct Row {
    QVariant value;
    bool enabled;
  };
  const QList<Row> rows{{false, false}, {u"yes"_s, true}, {1, true}, {u"0"_s, false}, {u"TRUE"_s, true},
                        {u"nope"_s, false}, {0.0, false}, {QVariantList{}, false}};
  for (const Row& row : rows) {
    const MenuControlInfo info = MenuControlInfo::fromJson(QVariantMap{{u"pc_exit"_s, row.value}});
    EXPECT_TRUE(info.containsMenu(u"pc_exit"_s));
    EXPECT_EQ(info.isMenuEnabled(u"pc_exit"_s), row.enabled) << row.value.toString().toStdString();
    EXPECT_TRUE(info.isMenuEnabled(u"pc_more"_s));
  }
  EXPECT_EQ(MenuControlInfo::fromJson(QVariant()).size(), 0);
  EXPECT_EQ(MenuControlInfo::fromJson(u"{\"pc_exit\":false}"_s).size(), 0);
  EXPECT_EQ(MenuControlInfo::fromJson(QVariantList{u"pc_exit"_s}).size(), 0);
}

TEST_F(MenuBuildTest, ServerControlOnlyHidesWhatTheSessionWouldShow) {
  auto vm = hostVm(u"MC1"_s, u"windows"_s);
  vm->menuControl = MenuControlInfo::fromJson(QVariantMap{{u"pc_exit"_s, false}, {u"pc_more"_s, true}});
  EXPECT_FALSE(vm->_pcExitMenu()->isShow);
  EXPECT_FALSE(vm->shouldShowMenu(false, u"pc_more"_s));
  EXPECT_TRUE(vm->shouldShowMenu(true, u"pc_file"_s));
  vm->menuControl = MenuControlInfo::fromJson(QVariantMap{{u"pc_exit"_s, u"yes"_s}});
  EXPECT_TRUE(vm->_pcExitMenu()->isShow);
  vm->menuControl = MenuControlInfo::fromJson(QVariantMap{{u"pc_exit"_s, 1}});
  EXPECT_TRUE(vm->_pcExitMenu()->isShow);

  EXPECT_FALSE(vm->initMenuControl(false, u"pc_desktop_bitrate"_s));
  EXPECT_TRUE(vm->initMenuControl(true, u"pc_desktop_bitrate"_s));
  // A Windows host is no mobile host: the mobile id alone never applies.
  EXPECT_FALSE(vm->initMenuControl(true, {}, u"pm_image_quality"_s));
}

TEST_F(MenuBuildTest, ConnectAnswerMenuControlReachesTheSession) {
  auto connector = connectDesktop(u"MC2"_s);
  connector->host()->expressInfo->menuControl = QCborMap{{u"pc_exit"_s, false}};
  RemoteDesktopVMServices::install(nullptr);
  RemoteDesktopVM::Arguments arguments;
  arguments.remoteId = u"MC2"_s;
  auto vm = RemoteDesktopVM::create(arguments);
  vm->parseMenuControl();
  RemoteDesktopVMServices::install(vmServices);
  ASSERT_TRUE(vm->menuControl.has_value());
  EXPECT_FALSE(vm->menuControl->isMenuEnabled(u"pc_exit"_s));
  vm->dispose();
}

TEST_F(MenuBuildTest, AssemblyFollowsTheKindOfHost) {
  auto android = hostVm(u"AS1"_s, u"android"_s);
  const BubbleMenuItemList androidMenu = android->_buildPcMenuList();
  ASSERT_EQ(androidMenu.size(), 1);
  EXPECT_EQ(androidMenu.first()->id, 700);
  const BubbleMenuItemList icons = android->_buildExpandMenuIcon();
  EXPECT_TRUE(byTap(icons, BubbleMenuTapType::quit));
  EXPECT_FALSE(byTap(icons, BubbleMenuTapType::menuTool));

  auto windows = hostVm(u"AS2"_s, u"windows"_s);
  QList<int> ids;
  for (const auto& group : windows->_buildPcMenuList()) ids << group->id.value_or(-1);
  EXPECT_EQ(ids, (QList<int>{600, 900, 100, 200, 300, 400, 800, 600, 700}));
  windows->pluginType = PluginType::fastcodeProject;
  ids.clear();
  for (const auto& group : windows->_buildPcMenuList()) ids << group->id.value_or(-1);
  EXPECT_EQ(ids, (QList<int>{100, 600}));
  windows->pluginType = PluginType::desktop;

  // The rebuild hands the three lists to the toolbar; a view-only session never controls.
  vmServices->menuBuilds = 0;
  windows->isDeskViewOnly = true;
  windows->buildRdMenuList();
  EXPECT_FALSE(windows->bubbleMenuData.enableControl);
  EXPECT_EQ(windows->bubbleMenuData.menuList.size(), 8);
  EXPECT_FALSE(windows->bubbleMenuData.controlMobileBottonList.isEmpty());
  windows->isDeskViewOnly = false;
  windows->buildRdMenuList();
  EXPECT_TRUE(windows->bubbleMenuData.enableControl);
}

TEST_F(MenuBuildTest, ProductRebuildHandsTheTreeToTheToolbarOnce) {
  auto vm = hostVm(u"AS3"_s, u"windows"_s);
  int changes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, [&changes] { ++changes; });
  RemoteDesktopVMServices::install(nullptr);
  vm->buildRdMenuList();
  RemoteDesktopVMServices::install(vmServices);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(vm->bubbleMenuData.menuList.size(), 9);
  EXPECT_TRUE(byTap(vm->bubbleMenuData.expandMenuIconList, BubbleMenuTapType::menuTool));
  // The toolbar's taps reach the dispatch.
  vm->bubbleMenuData.handlingTapEvents(tapped(BubbleMenuTapType::remoteFileTransfer));
  EXPECT_EQ(operations->names(), QStringList{u"openRemoteFile"_s});
}

TEST_F(MenuBuildTest, ShortcutEntriesPerPlatform) {
  const QList<std::pair<QString, QList<int>>> rows{{u"macos"_s, {239, 240, 241}},
                                                   {u"windows"_s, {231, 232, 233, 234, 235, 236, 237, 238}},
                                                   {u"linux"_s, {}}};
  int n = 0;
  for (const auto& [platform, expected] : rows) {
    auto vm = hostVm(u"SC"_s + QString::number(++n), platform);
    const auto group = vm->_pcKeyMouseMenuList();
    QList<int> shown;
    for (const auto& item : group->subList) {
      if (item->isShow && item->id && *item->id >= 231) shown << *item->id;
    }
    EXPECT_EQ(shown, expected) << platform.toStdString();
    const auto divider = find(group->subList, [](const BubbleMenuItemModel& m) { return m.type == BubbleMenuType::divider; });
    EXPECT_EQ(divider->isShow, platform != u"linux"_s) << platform.toStdString();
  }
}

TEST_F(MenuBuildTest, KvmHasNoFileGroupAndNeverUsbMappingAndTheAiReportGreysOnceOn) {
  auto kvm = hostVm(u"KV1"_s, u"pexakvm"_s);
  kvm->propertyData.isSupportUsbip = true;
  EXPECT_FALSE(kvm->_pcFileMenuList()->isShow);
  const auto more = kvm->_pcMoreMenuList();
  EXPECT_FALSE(byTap(more->subList, BubbleMenuTapType::usbipMapping)->isShow);
  EXPECT_TRUE(byTap(more->subList, BubbleMenuTapType::playRemoteDeviceSound)->isShow);

  auto windows = hostVm(u"KV2"_s, u"windows"_s);
  windows->isSupportAiReport = true;
  auto report = byTap(windows->_pcMoreMenuList()->subList, BubbleMenuTapType::aiReport);
  EXPECT_TRUE(report->isShow);
  EXPECT_FALSE(report->disabled);
  windows->propertyData.enableAiReport = true;
  report = byTap(windows->_pcMoreMenuList()->subList, BubbleMenuTapType::aiReport);
  EXPECT_TRUE(report->disabled);
  Global::setInternational(true);
  EXPECT_FALSE(byTap(windows->_pcMoreMenuList()->subList, BubbleMenuTapType::aiReport)->isShow);
  Global::setInternational(false);
}

TEST_F(MenuBuildTest, DesktopMenuScreensEntriesFollowTheScreenCount) {
  auto vm = hostVm(u"DS1"_s, u"windows"_s);
  vm->isSupportScreenFlowRemotedMouse = true;
  vm->propertyData.screenCount = 1;
  auto desktop = vm->_pcDesktopMenuList();
  ASSERT_EQ(desktop->id, 100);
  EXPECT_FALSE(desktop->subList.at(0)->isShow);  // 110
  EXPECT_FALSE(desktop->subList.at(1)->isShow);  // 101
  EXPECT_FALSE(desktop->subList.at(2)->isShow);  // follow the remote mouse
  EXPECT_FALSE(desktop->subList.at(3)->isShow);  // divider

  vm->propertyData.screenCount = 6;
  desktop = vm->_pcDesktopMenuList();
  const auto split = desktop->subList.at(0);
  EXPECT_EQ(split->id, 110);
  EXPECT_TRUE(split->isShow);
  EXPECT_TRUE(split->disabled);
  EXPECT_EQ(split->hoverTipTextDisplay(::l10n()), u"Split-screen mode supports up to 5 displays"_s);
  EXPECT_TRUE(desktop->subList.at(3)->isShow);
  EXPECT_TRUE(vm->menuItemKeys.contains(u"rdMenuResolution"_s));
  EXPECT_EQ(vm->menuItemKeys.size(), 7);
}

TEST_F(MenuBuildTest, DesktopChoicesKeepTheToolbarOpenAndCommandsCloseIt) {
  auto vm = hostVm(u"DS3"_s, u"windows"_s);
  vm->propertyData.screenCount = 2;
  const auto desktop = vm->_pcDesktopMenuList();
  EXPECT_TRUE(desktop->autoCloseMenu);
  for (const auto tap : {BubbleMenuTapType::splitScreen, BubbleMenuTapType::screens, BubbleMenuTapType::screenSize,
                         BubbleMenuTapType::performanceMode, BubbleMenuTapType::screenQuality, BubbleMenuTapType::frameRate,
                         BubbleMenuTapType::fpsLock, BubbleMenuTapType::desktopMode, BubbleMenuTapType::renderMode,
                         BubbleMenuTapType::hwDecode, BubbleMenuTapType::desktopBackground, BubbleMenuTapType::switchChannel}) {
    EXPECT_FALSE(byTap(desktop->subList, tap)->autoCloseMenu) << int(tap);
  }
  for (const auto tap : {BubbleMenuTapType::remoteVirtualScreen, BubbleMenuTapType::performanceModeCollapsed,
                         BubbleMenuTapType::hdr, BubbleMenuTapType::bitrate, BubbleMenuTapType::switchServerLine}) {
    EXPECT_TRUE(byTap(desktop->subList, tap)->autoCloseMenu) << int(tap);
  }
  for (const int id : {102, 107, 189, 220}) EXPECT_TRUE(byId(desktop->subList, id)->autoCloseMenu) << id;
}

TEST_F(MenuBuildTest, ServerLinesReplaceTheRelayChannelSwitch) {
  auto connector = connectDesktop(u"DS2"_s);
  connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, u"windows"_s}};
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"DS2"_s;
  arguments.multipleTabController = tabs;
  arguments.availableServerLines = QList<qint64>{2, 5};
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  const auto desktop = vm->_pcDesktopMenuList();
  EXPECT_FALSE(byId(desktop->subList, 183)->isShow);
  const auto routes = byId(desktop->subList, 220);
  ASSERT_TRUE(routes->isShow);
  EXPECT_EQ(labels(*routes->subList.first()->list), (QStringList{u"Default Route"_s, u"Global Route 2"_s, u"Global Route 5"_s}));
  vm->availableServerLines = QList<qint64>{};
  EXPECT_FALSE(byId(vm->_pcDesktopMenuList()->subList, 220)->isShow);
  EXPECT_TRUE(byId(vm->_pcDesktopMenuList()->subList, 183)->isShow);
}

TEST_F(MenuBuildTest, BitrateSliderWaitsForGameModeOnWindows) {
  auto vm = hostVm(u"BR1"_s, u"windows"_s);
  vm->isSupportBitrate = true;
  vm->propertyData.bitrate = 1.3;
  vm->propertyData.currentDesktopMode = DesktopMode::quality;
  auto slider = byTap(vm->_pcDesktopMenuList()->subList, BubbleMenuTapType::bitrate);
  ASSERT_TRUE(slider);
  EXPECT_TRUE(slider->isShow);
  EXPECT_DOUBLE_EQ(slider->value.toDouble(), 1.0);
  EXPECT_TRUE(slider->disabled);
  EXPECT_EQ(slider->hoverTipTextDisplay(::l10n()), u"Bitrate adjustment is only supported in Game Mode"_s);
  EXPECT_EQ(slider->segSlider->divisions, 10);
  EXPECT_DOUBLE_EQ(slider->segSlider->min, 0.5);
  EXPECT_DOUBLE_EQ(slider->segSlider->max, 1.5);
  EXPECT_EQ(slider->segSlider->scaleLabelsDisplay(::l10n()).size(), 3);
  vm->propertyData.currentDesktopMode = DesktopMode::game;
  slider = byTap(vm->_pcDesktopMenuList()->subList, BubbleMenuTapType::bitrate);
  EXPECT_DOUBLE_EQ(slider->value.toDouble(), 1.3);
  EXPECT_FALSE(slider->disabled);
}

TEST_F(MenuBuildTest, HarmonyHostLacksHighQualityHardwareDecodingAndDesktopModes) {
  auto vm = hostVm(u"HM1"_s, u"harmony"_s);
  const auto desktop = vm->_pcDesktopMenuList();
  const auto performance = byTap(desktop->subList, BubbleMenuTapType::performanceMode);
  ASSERT_TRUE(performance->isShow);
  for (const auto& option : *performance->list) {
    EXPECT_NE(option.value.value<PerformanceMode>(), PerformanceMode::highQuality);
  }
  EXPECT_EQ(performance->list->size(), vm->propertyData.performanceModeList.size() - 1);
  EXPECT_FALSE(byTap(desktop->subList, BubbleMenuTapType::hwDecode)->isShow);
  EXPECT_FALSE(byTap(desktop->subList, BubbleMenuTapType::desktopMode)->isShow);
  EXPECT_FALSE(byId(desktop->subList, 113)->isShow);
}

TEST_F(MenuBuildTest, HdrTipsNameTheFirstMissingSide) {
  auto vm = hostVm(u"HD1"_s, u"windows"_s);
  RdPropertyData& p = vm->propertyData;
  p.isCurrentHEVC = false;
  p.isControlMonitorUseHdr = p.isClientMonitorSupportHdr = p.isClientSupportHdrEnc = p.isControlSupportHdrDec = true;
  EXPECT_EQ(vm->hdrTips(), u"Local device doesn't support this"_s);
  p.isCurrentHEVC = true;
  EXPECT_EQ(vm->hdrTips(), QString());
  p.isClientMonitorSupportHdr = false;
  EXPECT_EQ(vm->hdrTips(), u"Remote display doesn't support or enable HDR"_s);
}

TEST_F(MenuBuildTest, SupportedSizeAndFrameRateOfTheSession) {
  auto vm = hostVm(u"SZ1"_s, u"windows"_s);
  vm->propertyData.currentDisplaySetting = RDisplaySettingItem{.width = 2560, .height = 1440};
  EXPECT_EQ(vm->checkCurrentDisplaySupportedSize(), 2560);
  vm->propertyData.currentDisplaySetting.hiDPI = 1;
  EXPECT_EQ(vm->checkCurrentDisplaySupportedSize(), 5120);
  vm->propertyData.currentDisplaySetting.hiDPI = 0;
  vm->propertyData.splitScreenEnable = true;
  vm->splitScreenDisplays = [] {
    RdMenuSplitScreenDisplays split;
    split.currentDisplaySetting = RDisplaySettingItem{.width = 3840, .height = 2160};
    return QHash<int, RdMenuSplitScreenDisplays>{{1, split}};
  };
  EXPECT_EQ(vm->checkCurrentDisplaySupportedSize(), 3840);
  // Without a connector the frame rate is 30.
  vm->pluginType = PluginType::desktopWatch;
  EXPECT_DOUBLE_EQ(vm->maxFps(), 30.0);
  EXPECT_FALSE(vm->isClientSupportPRTC());
}

TEST_F(MenuBuildTest, ScreenListNumbersPhysicalAndVirtualScreensApart) {
  auto vm = hostVm(u"SL1"_s, u"windows"_s);
  vm->propertyData.screenCount = 3;
  vm->propertyData.lastRemoteVirtualScreenCount = 1;
  *vm->displayDetails = {RDisplayDetail{}, RDisplayDetail{}, RDisplayDetail{.idd = true}};
  const QString screen = ::l10n().rdMenuScreen();
  EXPECT_EQ(labels(vm->_buildScreenList()), (QStringList{screen + u"1"_s, screen + u"2"_s, u"Virtual screen1"_s}));
  vm->propertyData.lastRemoteVirtualScreenCount = 0;
  EXPECT_EQ(labels(vm->_buildScreenList()), (QStringList{screen + u"1"_s, screen + u"2"_s, screen + u"3"_s}));
  vm->propertyData.lastRemoteVirtualScreenCount = 1;
  vm->propertyData.screenCount = 4;
  EXPECT_EQ(labels(vm->_buildScreenList()).last(), screen + u"3"_s);
  EXPECT_EQ(vm->_buildScreenList().first().optionIcon->codePoint(), 59151);
}

TEST_F(MenuBuildTest, VirtualScreenActionsFollowTheStatusAndWaitSixSeconds) {
  auto vm = hostVm(u"VS1"_s, u"windows"_s);
  ASSERT_TRUE(harness().script(u"control_desktop_get_extenddisplay_status"_s,
                               QJsonArray{uR"({"support":true,"can_change":true,"current_count":3})"_s,
                                          uR"({"support":true,"can_change":true,"current_count":1})"_s,
                                          uR"({"support":true,"can_change":true,"current_count":1})"_s,
                                          uR"({"support":true,"can_change":true,"current_count":1})"_s,
                                          uR"({"support":false})"_s}));
  QList<BubbleMenuGroupModel> actions = vm->_buildRemoteVirtualScreenActionList();
  EXPECT_TRUE(actions.at(0).disabled);
  EXPECT_EQ(actions.at(0).tipsBuilder(::l10n()), u"Up to 3 virtual screens"_s);
  EXPECT_FALSE(actions.at(1).disabled);
  actions = vm->_buildRemoteVirtualScreenActionList();
  EXPECT_FALSE(actions.at(0).disabled);
  // A request made now keeps both disabled for six seconds.
  clock->advance(100);
  vm->extendDisplayCtrlTick = vn::toolkit::monotonicMs();
  clock->advance(5999);
  actions = vm->_buildRemoteVirtualScreenActionList();
  EXPECT_TRUE(actions.at(0).disabled);
  EXPECT_TRUE(actions.at(1).disabled);
  EXPECT_EQ(actions.at(0).tipsBuilder(::l10n()), ::l10n().rdMenuRemoteVirtualScreenClientNotSupport());
  clock->advance(1);
  actions = vm->_buildRemoteVirtualScreenActionList();
  EXPECT_FALSE(actions.at(0).disabled);
  EXPECT_FALSE(actions.at(1).disabled);
  actions = vm->_buildRemoteVirtualScreenActionList();
  EXPECT_TRUE(actions.at(0).disabled);
  EXPECT_TRUE(actions.at(1).disabled);
}

TEST_F(MenuBuildTest, ResolutionListLabelsAndSplitScreens) {
  auto vm = hostVm(u"RL1"_s, u"windows"_s);
  const RDisplaySettingItem origin{.width = 2560, .height = 1440, .hiDPI = 1, .origin = true};
  EXPECT_EQ(vm->_displaySettingToString(origin, ::l10n()), u"2560 x 1440 (Original) (HiDPI)"_s);
  EXPECT_EQ(vm->_displaySettingToString(RDisplaySettingItem{.width = 1920, .height = 1080}, ::l10n()), u"1920 x 1080"_s);

  vm->propertyData.originDisplaySetting = origin;
  vm->propertyData.displaySettingList = {origin, RDisplaySettingItem{.width = 1920, .height = 1080}};
  vm->isSupportFollowDisplay = false;
  const QList<BubbleMenuGroupModel> main = vm->_listNewResolutionList();
  ASSERT_EQ(main.size(), 2);
  EXPECT_TRUE(main.at(0).value.value<RDisplaySettingType>().origin);
  EXPECT_EQ(main.at(0).value.value<RDisplaySettingType>().width, 2560);
  EXPECT_EQ(main.at(1).labelDisplay(::l10n()), u"1920 x 1080"_s);

  const QList<BubbleMenuGroupModel> split = vm->_listNewResolutionList(7, true, 2);
  ASSERT_EQ(split.size(), 1);
  const auto remote = split.first().value.value<RDisplaySettingType>();
  EXPECT_EQ(remote.width, 0);
  EXPECT_EQ(remote.channelId, 7);
  EXPECT_EQ(remote.screenIndex, 2);
  EXPECT_TRUE(remote.isSplitScreen);
  EXPECT_EQ(split.first().labelDisplay(::l10n()), ::l10n().rdMenuResolutionWithRemote());
}

TEST_F(MenuBuildTest, BottomMenuOfPhoneAndCastingHosts) {
  auto ios = hostVm(u"BM1"_s, u"ios"_s);
  BubbleMenuItemList list = ios->buildControlMobileBottonList();
  ASSERT_EQ(list.size(), 22);
  for (int index : {2, 3, 4, 5, 6, 15, 20}) EXPECT_FALSE(list.at(index)->isShow) << index;
  EXPECT_TRUE(list.at(8)->isShow);
  for (const auto& key : list.at(8)->subList) EXPECT_FALSE(key->isShow);

  auto android = hostVm(u"BM2"_s, u"android"_s);
  list = android->buildControlMobileBottonList();
  EXPECT_TRUE(list.at(6)->isShow);
  EXPECT_TRUE(list.at(8)->subList.at(2)->isShow);
  android->menuControl = MenuControlInfo::fromJson(QVariantMap{{u"pm_shortcut_normal"_s, false}});
  list = android->buildControlMobileBottonList();
  EXPECT_FALSE(list.at(5)->isShow);
  EXPECT_FALSE(list.at(6)->isShow);
  EXPECT_FALSE(list.at(8)->isShow);
  android->menuControl.reset();

  // A running cloud recording changes the cloud entry only.
  android->isRecording = true;
  android->recordStartTime = 1700000000;
  android->propertyData.activeRecordVideoEnum = RecordVideoEnum::cloudRecord;
  android->isPersonAccount = true;
  list = android->buildControlMobileBottonList();
  const auto local = list.at(10)->subList.at(1);
  const auto cloud = list.at(12)->subList.at(0);
  EXPECT_EQ(title(*local), ::l10n().rdMenuRecording());
  EXPECT_FALSE(local->isMenuIng);
  EXPECT_EQ(title(*cloud), u"Stop recording"_s);
  EXPECT_TRUE(cloud->isMenuIng);
  EXPECT_EQ(cloud->value.toLongLong(), 1700000000);
  EXPECT_EQ(mobile_image_quality_data::label(static_cast<MobileImageQuality>(9), ::l10n()), QString());

  // A casting source keeps full screen and the key row, and hides captures, keyboard, channel and
  // leaving.
  android->host()->expressInfo->isProjection = true;
  list = android->buildControlMobileBottonList();
  EXPECT_TRUE(list.at(1)->subList.at(0)->isShow);
  EXPECT_TRUE(list.at(8)->isShow);
  for (const auto& entry : {list.at(10)->subList.at(0), list.at(10)->subList.at(1), list.at(12)->subList.at(0), list.at(14),
                            list.at(15), list.at(16), list.at(21)}) {
    EXPECT_FALSE(entry->isShow) << title(*entry).toStdString();
  }
}

}  // namespace
}  // namespace vn::test
