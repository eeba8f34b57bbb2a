// The session's menu trees: the rebuild that hands them to the toolbar, the main menu's groups by
// kind of host, the expanded icon row, and the desktop settings menu with its detailed section.
#include <QtCore/QDebug>
#include <QtCore/QString>

#include "app_localizations.h"
#include "bubble_menu_data.h"
#include "hot_key_label.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "multiple_tab_menu_controller.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using rd_menu::entry;
using rd_menu::oneOf;

using rd_menu::freshKey;
namespace glyph = rd_menu::glyph;

void RemoteDesktopVM::buildRdMenuList(bool needRefreshSurfaceView) {
  if (isDisposed) return;
  isSupportSplitScreen = supportsSplitScreen();
  BubbleMenuData::Changes changes;
  changes.menuList = _buildPcMenuList();
  changes.expandMenuIconList = _buildExpandMenuIcon();
  changes.controlMobileBottonList = buildControlMobileBottonList();
  bool control = false;
  if (pluginType == PluginType::desktopWatch || pluginType == PluginType::extendScreen || isDeskViewOnly) {
    control = false;
  } else if (pluginType == PluginType::desktop) {
    control = enableControl;
  }
  changes.isFullScreen = isFullScreen();
  changes.bodyTitleBarHeight = 0.0;
  changes.enableControl = control;
  changes.shouldCloseMenu = false;
  refreshBubbleMenuData(bubbleMenuData.copyWith(changes), needRefreshSurfaceView);
}

void RemoteDesktopVM::closeRdMenuList() { bubbleMenuData.closeMenu(); }

const std::map<HotKey, KeyLists>* RemoteDesktopVM::hotKeyList() const {
  return multipleTabController ? &multipleTabController->hotKeyList : nullptr;
}

bool RemoteDesktopVM::hotKeyEnable() const { return multipleTabController && multipleTabController->hotkeyEnable; }

QString RemoteDesktopVM::_generateLabelWithHotKey(const QString& text, HotKey hotKey) const {
  const std::map<HotKey, KeyLists>* keys = hotKeyList();
  if (keys == nullptr) return text;
  const auto found = keys->find(hotKey);
  if (found == keys->end()) return text;
  const QString label = hot_key::getLabel(found->second);
  return label.isEmpty() ? text : text + u" ("_s + label + u")"_s;
}

bool RemoteDesktopVM::_hasAvailableServerLines() const {
  return availableServerLines.has_value() && !availableServerLines->isEmpty();
}

BubbleMenuItemList RemoteDesktopVM::_buildPcMenuList() {
  qDebug().noquote() << u"buildPcMenuList ------------"_s;
  if (pluginType == PluginType::fastcodeProject) return {_pcDesktopMenuList(), _pcMoreMenuList()};
  const auto platform = expressPlatform();
  if (oneOf(platform, {SystemType::ios, SystemType::android})) return {_pcExitMenu()};
  BubbleMenuItemList list{_pcUpdateRemoteClientMenuList()};
  if (!isFastCodeControl() && pluginType == PluginType::desktop && enableControl && !isDeskViewOnly) {
    list.append(_pcKVMMobileModeMenuList());
  }
  list << _pcDesktopMenuList() << _pcKeyMouseMenuList() << _pcFileMenuList() << _pcInteractionMenuList()
       << _pcSecurityMenuList() << _pcMoreMenuList() << _pcExitMenu();
  return list;
}

BubbleMenuItemList RemoteDesktopVM::_buildExpandMenuIcon() {
  const auto platform = expressPlatform();
  const bool mobileHost = oneOf(platform, {SystemType::ios, SystemType::android});
  const bool pcHost = oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::linux, SystemType::harmony});
  BubbleMenuItemList row;
  const auto add = [&row, this](bool condition, const QString& menuId, std::shared_ptr<BubbleMenuItemModel> model) {
    if (!shouldShowMenu(condition, menuId)) return;
    if (!model->key) model->key = freshKey();
    row.append(std::move(model));
  };

  auto tool = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuDesktop));
  tool->tipTextBuilder = RD_MENU_TEXT(rdMenuDesktopTip);
  tool->iconData = PexaIconData(glyph::kToolbar);
  tool->tapType = BubbleMenuTapType::menuTool;
  add(!mobileHost, u"menuicon_menutool"_s, tool);

  auto wheel = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuVirtualMouse));
  wheel->tipTextBuilder = RD_MENU_TEXT(rdMenuVirtualMouse);
  wheel->iconData = PexaIconData(glyph::kWheel);
  wheel->tapType = BubbleMenuTapType::menuWheel;
  add(pluginType == PluginType::desktop && propertyData.currentMouseMode == MouseMode::pointer, u"menuicon_wheel"_s,
      wheel);

  const bool fullScreen = isFullScreen();
  auto full = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(fullScreen));
  full->tipTextBuilder = RD_MENU_TEXT(enterFullScreen);
  full->tipTextOnSelectedBuilder = RD_MENU_TEXT(exitFullScreen);
  full->value = fullScreen;
  full->iconData = PexaIconData(fullScreen ? glyph::kExitFullScreen : glyph::kFullScreen);
  full->tapType = BubbleMenuTapType::menuFullscreen;
  add(pcHost, u"menuicon_fullscreen"_s, full);

  auto screen = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuSwitchScreen));
  screen->tipTextBuilder = RD_MENU_TEXT(rdMenuSwitchScreen);
  screen->value = propertyData.screenIndex;
  screen->iconData = PexaIconData(glyph::kScreenSwitch);
  screen->tapType = BubbleMenuTapType::menuScreen;
  add(pcHost && propertyData.screenCount >= 2 && !propertyData.splitScreenEnable &&
          pluginType != PluginType::fastcodeProject,
      u"menuicon_screenswitch"_s, screen);

  auto privacy = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuPrivacyScreen));
  privacy->tipTextBuilder = RD_MENU_TEXT(privacyScreenEnabled);
  privacy->expandTipTextBuilder = RD_MENU_TEXT(clickDisablePrivacyScreen);
  privacy->value = false;
  privacy->iconData = PexaIconData(glyph::kPrivacy);
  privacy->tapType = BubbleMenuTapType::privacyScreen;
  add(propertyData.enablePrivacyScreen && isSupportBlackScreen, u"menuicon_privacyscreen"_s, privacy);

  auto recording = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuStartedRecord));
  recording->tipTextBuilder = RD_MENU_TEXT(rdMenuStartedRecord);
  recording->tipTextOnSelectedBuilder = RD_MENU_TEXT(rdMenuStopRecording);
  recording->expandTipTextBuilder = RD_MENU_TEXT(rdMenuCloseRecordTips);
  recording->value = recordStartTime;
  recording->isMenuIng = true;
  recording->showIngWidget = true;
  recording->key = recordIconKey;
  recording->iconData = PexaIconData(glyph::kRecording);
  recording->tapType = BubbleMenuTapType::menuRecording;
  add(isRecording && propertyData.activeRecordVideoEnum == RecordVideoEnum::localRecord, u"menuicon_recording"_s,
      recording);

  auto voicing = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuStartedVoice));
  voicing->tipTextBuilder = RD_MENU_TEXT(rdMenuStartedVoice);
  voicing->tipTextOnSelectedBuilder = RD_MENU_TEXT(rdMenuisVoiceStop);
  voicing->expandTipTextBuilder = RD_MENU_TEXT(rdMenuCloseVoiceTips);
  voicing->value = voiceStartTime;
  voicing->isMenuIng = true;
  voicing->showIngWidget = true;
  voicing->key = voiceIconKey;
  voicing->iconData = PexaIconData(glyph::kVoicing);
  voicing->tapType = BubbleMenuTapType::menuVoicing;
  add(isVoiceOn, u"menuicon_voicing"_s, voicing);

  auto quit = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuExit));
  quit->iconData = PexaIconData(glyph::kCancel);
  quit->tapType = BubbleMenuTapType::quit;
  add(mobileHost, u"menuicon_quit"_s, quit);

  auto update = entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuUpdateRemoteClient));
  update->tipTextBuilder = RD_MENU_TEXT(rdMenuUpdateRemoteClient);
  update->showBadge = true;
  update->iconData = PexaIconData(glyph::kUpdate);
  update->tapType = BubbleMenuTapType::updateRemoteClient;
  add(propertyData.hasRemoteUpdate, u"pc_updateremoteclient"_s, update);
  return row;
}

QHash<QString, bool> RemoteDesktopVM::menuListSupportMap() const {
  const auto platform = expressPlatform();
  const bool ownControl = pluginType == PluginType::desktop && enableControl && !isDeskViewOnly;
  QHash<QString, bool> map;
  map.insert(u"currentGameMouse"_s, ownControl && platform == SystemType::windows);
  map.insert(u"enablePrivacyScreen"_s, isSupportBlackScreen && !isFastCodeControl());
  map.insert(u"isFpsLocked"_s, platform == SystemType::windows);
  map.insert(u"isFolderShare"_s, platform == SystemType::windows);
  map.insert(u"isRemoteMouse"_s, ownControl && oneOf(platform, {SystemType::windows, SystemType::kvm, SystemType::pexaw7}));
  return map;
}

QList<BubbleMenuGroupModel> RemoteDesktopVM::getDesktopModeList() const {
  const auto platform = expressPlatform();
  const auto make = [](DesktopMode mode, BubbleMenuItemModel::TextBuilder label) {
    BubbleMenuGroupModel model;
    model.value = QVariant::fromValue(mode);
    model.optionLabelBuilder = std::move(label);
    return model;
  };
  QList<BubbleMenuGroupModel> list;
  if (oneOf(platform, {SystemType::windows, SystemType::pexaw7}) || (platform == SystemType::macos && isClientSupportPRTC())) {
    list.append(make(DesktopMode::intellect, RD_MENU_TEXT(smartDynamics)));
  }
  if (!isMobileControl()) list.append(make(DesktopMode::game, RD_MENU_TEXT(gameOptimization)));
  if (oneOf(platform, {SystemType::windows, SystemType::macos})) list.append(make(DesktopMode::speed, RD_MENU_TEXT(blackAndWhiteSpeed)));
  if (oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::linux, SystemType::kvm, SystemType::pexaw7})) {
    list.append(make(DesktopMode::quality, RD_MENU_TEXT(imageQualityOptimization)));
  }
  const auto record = host();
  if (record && !record->overseas() && oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::linux})) {
    list.append(make(DesktopMode::realColor, RD_MENU_TEXT(trueColor)));
  }
  return list;
}

void RemoteDesktopVM::_initMenus() {
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  bubbleMenuData.tapHandler = [weak](const std::shared_ptr<BubbleMenuItemModel>& item) {
    if (const auto self = weak.lock()) self->handlingTapEvents(item);
  };
  bubbleMenuData.expandMenuIconList = _buildExpandMenuIcon();
  if (multipleTabController) {
    _buildMenuCallbackId = multipleTabController->addBuildMenuCallback([weak](bool needRefreshSurfaceView) {
      if (const auto self = weak.lock()) self->buildRdMenuList(needRefreshSurfaceView);
    });
  }
}
