// The desktop settings menu of a session with a computer: screens and split screen, virtual
// screens, fit and performance modes, the detailed picture settings, background, relay channel and
// routes, the touch, rotation and calibration of a KVM device, and the resolutions.
#include <QtCore/QString>

#include "app_localizations.h"
#include "bubble_menu_item_model.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "platform_utils.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"
#include "rd_menu_performance_mode_title_label.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using rd_menu::entry;
using rd_menu::freshKey;
using rd_menu::oneOf;
using rd_menu::option;

namespace {

constexpr double kBitrateSliderMin = 0.5;
constexpr double kBitrateSliderMax = 1.5;
constexpr int kBitrateDivisions = 10;

QString rotationLabel(BoxRotation rotation) {
  switch (rotation) {
    case BoxRotation::zero: return u"0°"_s;
    case BoxRotation::ninety: return u"90°"_s;
    case BoxRotation::oneEighty: return u"180°"_s;
    case BoxRotation::twoSeventy: return u"270°"_s;
  }
  return QString();
}

}  // namespace

std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcDesktopMenuList() {
  RdPropertyData& p = propertyData;
  const auto platform = expressPlatform();
  const auto connector = _interface();
  if (connector) {
    const QList<RDisplayDetail> details = connector->controlDesktopGetDisplayDetails();
    if (!details.isEmpty()) *displayDetails = details;
  }
  const bool pcPicture = platform == SystemType::windows || (platform == SystemType::macos && p.isSupportLimitSize) ||
                         isHarmonyOS();
  const bool desktopPlatform = oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::linux});
  const bool kvm = isKvm();
  const bool severalScreens = p.screenCount > 1;
  const bool extend = pluginType == PluginType::extendScreen;
  const bool casting = pluginType == PluginType::fastcodeProject;
  bool frameRateHost = false;
  if (!isMobileControl() && !p.fpsList.isEmpty() && pcPicture) {
    frameRateHost = true;
  } else if (kvm) {
    frameRateHost = isSupportBitrate;
  }
  const bool hdrCandidate = p.currentDesktopMode == DesktopMode::game && p.isEnableHardDecode;
  if (hdrCandidate) p.updateHDRSupportStatus();
  const bool streamIsHdr = rd_menu::channelInteger(connector, RChannelPropertyType::iCurrentStreamIsHdr) != 0;
  const bool harmony = isHarmonyOS();

  for (const QString& name : {u"rdMenuDesktopPerformanceMode"_s, u"collapsed"_s, u"rdMenuDeskTopPerformanceModeQuality2"_s,
                              u"rdMenuFpsLab"_s, u"rdMenuDesktopMode"_s, u"rdMenuRemoteVirtualScreen"_s,
                              u"rdMenuResolution"_s}) {
    menuItemKeys.insert(name, freshKey());
  }
  auto hover = std::dynamic_pointer_cast<BubbleHoveredValueNotifier>(sessionValues.value(u"screenLayoutHoverNotifier"_s));
  if (!hover) {
    hover = std::make_shared<BubbleHoveredValueNotifier>();
    sessionValues.insert(u"screenLayoutHoverNotifier"_s, hover);
  }

  BubbleMenuItemList items;
  const auto stayOpen = [](std::shared_ptr<BubbleMenuItemModel> model) {
    model->autoCloseMenu = false;
    return model;
  };

  // Screens and split screen.
  const QString switchTitle = _generateLabelWithHotKey(l10n().rdMenuSwitchScreen(), HotKey::switchScreenKey);
  auto split = stayOpen(entry(110, BubbleMenuType::splitScreenSwitch, rd_menu::fixed(switchTitle)));
  split->value = p.splitScreenEnable;
  split->tapType = BubbleMenuTapType::splitScreen;
  split->isShow = shouldShowMenu(desktopPlatform && !extend && severalScreens && !casting, u"pc_desktop_switchscreen"_s);
  split->disabled = p.screenCount > 5;
  split->hoverTipTextBuilder = RD_MENU_TEXT(rdMenuSplitScreenCountLimit);
  items.append(split);

  auto screens = stayOpen(entry(101, BubbleMenuType::screenGridV2));
  screens->value = p.splitScreenEnable ? QVariant() : QVariant(p.screenIndex);
  screens->list = _buildScreenList();
  screens->tapType = BubbleMenuTapType::screens;
  screens->hoveredValueNotifier = hover;
  screens->subWidth = 240;
  screens->isShow = shouldShowMenu((desktopPlatform || harmony) && severalScreens && !extend && !casting,
                                   u"pc_desktop_switchscreen"_s);
  if (displayDetails->size() >= 2 && isSupportSplitScreen) {
    auto layout = entry(std::nullopt, BubbleMenuType::screenLayout, RD_MENU_TEXT(rdMenuScreenLayout));
    layout->screenDetails = displayDetails;
    layout->hoveredValueNotifier = hover;
    layout->isShow = isSupportSplitScreen;
    screens->subList.append(layout);
  }
  items.append(screens);

  auto follow = stayOpen(entry(std::nullopt, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuRemoteScreenFlowRemotedMouse)));
  follow->value = p.screenFlowRemotedMouseEnable;
  follow->tapType = BubbleMenuTapType::screenFlowRemotedMouse;
  follow->isShow = shouldShowMenu(severalScreens && isSupportScreenFlowRemotedMouse && !casting,
                                  u"pc_desktop_screenflowremotemouse"_s);
  follow->disabled = p.splitScreenEnable;
  follow->tipTextBuilder = p.splitScreenEnable ? RD_MENU_TEXT(rdMenuSplitTips) : RD_MENU_TEXT(rdMenuRemoteScreenFlowRemotedMouseTips);
  follow->hoverTipTextBuilder = RD_MENU_TEXT(rdMenuSplitTips);
  items.append(follow);

  auto divider = entry(std::nullopt, BubbleMenuType::divider);
  divider->isShow = split->isShow || screens->isShow || follow->isShow;
  items.append(divider);

  auto virtualScreens = entry(300, BubbleMenuType::settingSection);
  virtualScreens->list = _buildRemoteVirtualScreenActionList();
  virtualScreens->tapType = BubbleMenuTapType::remoteVirtualScreen;
  virtualScreens->key = menuItemKeys.value(u"rdMenuRemoteVirtualScreen"_s);
  virtualScreens->isShow = shouldShowMenu(desktopPlatform && !extend && !casting, u"pc_desktop_remotevirtualscreen"_s);
  items.append(virtualScreens);

  // Fit and performance modes.
  auto sizeLabel = entry(102, BubbleMenuType::label, RD_MENU_TEXT(rdMenuScreenSize));
  sizeLabel->isShow = shouldShowMenu(true, u"pc_desktop_screensize"_s);
  items.append(sizeLabel);
  auto fit = stayOpen(entry(103, BubbleMenuType::settingSection));
  fit->value = QVariant::fromValue(p.currentFitMode);
  fit->list = QList<BubbleMenuGroupModel>{option(DesktopResolutionType::auto_, RD_MENU_TEXT(rdMenuAuto)),
                                          option(DesktopResolutionType::origin, RD_MENU_TEXT(rdMenuOrigin))};
  fit->tapType = BubbleMenuTapType::screenSize;
  fit->isShow = shouldShowMenu(true, u"pc_desktop_screensize"_s);
  items.append(fit);

  const QString emojiFont = getEmojiFont();
  auto performanceLabel = entry(110, BubbleMenuType::label);
  performanceLabel->child = [emojiFont](const AppLocalizations& texts, QWidget* parent) -> QWidget* {
    return new RdMenuPerformanceModeTitleLabel(texts, emojiFont, parent);
  };
  performanceLabel->isShow = shouldShowMenu(pcPicture && !casting, u"pc_desktop_performancemode"_s);
  items.append(performanceLabel);

  auto performance = stayOpen(entry(111, BubbleMenuType::settingSection));
  performance->value = p.currentPerformanceMode ? QVariant::fromValue(*p.currentPerformanceMode) : QVariant();
  QList<BubbleMenuGroupModel> modes;
  for (PerformanceMode mode : p.performanceModeList) {
    if (mode == PerformanceMode::highQuality && harmony) continue;
    BubbleMenuGroupModel model = option(mode, [mode](const AppLocalizations&) -> std::optional<QString> {
      return performanceModeLabel(mode);
    });
    if (mode == PerformanceMode::highPerformance) {
      model.tipsBuilder = RD_MENU_TEXT(rdMenuDeskTopPerformanceModeHighTips);
      model.goldWhenSelected = true;
      if (!RdMenuPerformanceModeTitleLabel::drawsEmojiStar(emojiFont)) {
        model.iconBuilder = [](QWidget* parent) -> QWidget* { return RdMenuPerformanceModeTitleLabel::starIcon(parent); };
      } else {
        model.emoji = u"✨"_s;
        model.emojiFontFamily = emojiFont;
      }
    }
    modes.append(model);
  }
  performance->list = modes;
  performance->tapType = BubbleMenuTapType::performanceMode;
  performance->key = menuItemKeys.value(u"rdMenuDesktopPerformanceMode"_s);
  performance->isShow = shouldShowMenu(pcPicture && !casting, u"pc_desktop_performancemode"_s);
  items.append(performance);

  // The detailed settings.
  auto collapsed = entry(115, BubbleMenuType::collapsed);
  collapsed->expandTipTextBuilder = RD_MENU_TEXT(rdMenuSpecificSettings);
  collapsed->collapseTipTextBuilder = RD_MENU_TEXT(rdMenuSpecificSettingsCollapse);
  collapsed->isExpanded = p.currentPerformanceModeisExpanded;
  collapsed->isAlwaysExpand = kvm;
  collapsed->tapType = BubbleMenuTapType::performanceModeCollapsed;
  collapsed->key = menuItemKeys.value(u"collapsed"_s);
  collapsed->subWidth = 288;
  collapsed->isShow = !casting && shouldShowMenu(pcPicture || kvm || platform == SystemType::linux, u"pc_desktop_collapsed"_s);
  BubbleMenuItemList& section = collapsed->collapsedList;

  auto qualityLabel = entry(104, BubbleMenuType::label, RD_MENU_TEXT(rdMenuDeskTopPerformanceModeQuality));
  qualityLabel->isShow = shouldShowMenu(pcPicture, u"pc_desktop_scrreenquality"_s);
  section.append(qualityLabel);
  const auto record = host();
  const bool crossBorder = record && record->overseas();
  const auto crossBorderTip = [crossBorder](const AppLocalizations& texts) -> std::optional<QString> {
    return crossBorder ? texts.overSeasDisableTip() : QString();
  };
  auto clarity = stayOpen(entry(114, BubbleMenuType::settingSection));
  clarity->value = QVariant::fromValue(p.currentClarity);
  QList<BubbleMenuGroupModel> clarities;
  for (Clarity value : p.clarityList) {
    BubbleMenuGroupModel model = option(value, [value](const AppLocalizations&) -> std::optional<QString> {
      return clarityMode(value);
    });
    model.disabled = crossBorder && crossBorderLimited(value);
    model.tipsBuilder = crossBorderTip;
    clarities.append(model);
  }
  clarity->list = clarities;
  clarity->tapType = BubbleMenuTapType::screenQuality;
  clarity->key = menuItemKeys.value(u"rdMenuDeskTopPerformanceModeQuality2"_s);
  clarity->isShow = shouldShowMenu(!p.clarityList.isEmpty() && pcPicture, u"pc_desktop_scrreenquality"_s);
  section.append(clarity);

  auto fpsLabelEntry = entry(104, BubbleMenuType::label, RD_MENU_TEXT(rdMenuFpsLab));
  fpsLabelEntry->isShow = shouldShowMenu(frameRateHost, u"pc_desktop_fpsrate"_s);
  section.append(fpsLabelEntry);
  auto fps = stayOpen(entry(105, BubbleMenuType::settingSection));
  fps->value = QVariant::fromValue(p.currentFps);
  QList<BubbleMenuGroupModel> rates;
  for (FPSType value : p.fpsList) {
    BubbleMenuGroupModel model = option(value, [value](const AppLocalizations&) -> std::optional<QString> {
      return fpsLabel(value);
    });
    model.disabled = crossBorder && crossBorderLimited(value);
    model.tipsBuilder = crossBorderTip;
    rates.append(model);
  }
  fps->list = rates;
  fps->tapType = BubbleMenuTapType::frameRate;
  fps->key = menuItemKeys.value(u"rdMenuFpsLab"_s);
  fps->isShow = shouldShowMenu(frameRateHost, u"pc_desktop_fpsrate"_s);
  section.append(fps);

  const QHash<QString, bool> support = menuListSupportMap();
  auto lock = stayOpen(entry(109, BubbleMenuType::settingCheckBox, RD_MENU_TEXT(rdMenuFpsLock)));
  lock->value = p.isFpsLocked;
  lock->tapType = BubbleMenuTapType::fpsLock;
  lock->disabled = !canOpenLockFps();
  lock->tipText = lockFpsTip(l10n());
  lock->isShow = shouldShowMenu(pcPicture && support.value(u"isFpsLocked"_s, false), u"pc_desktop_fpslock"_s);
  section.append(lock);

  const bool desktopModeShown = pcPicture && !kvm && !harmony;
  auto algorithm = entry(113, BubbleMenuType::label, RD_MENU_TEXT(rdMenuDesktopAlgorithm));
  algorithm->isShow = shouldShowMenu(desktopModeShown, u"pc_desktop_desktopmode"_s);
  section.append(algorithm);
  auto desktopMode = stayOpen(entry(187, BubbleMenuType::settingSection, RD_MENU_TEXT(rdMenuDesktopMode)));
  desktopMode->value = QVariant::fromValue(p.currentDesktopMode);
  desktopMode->valueLabel = p.currentDesktopModeName();
  desktopMode->list = getDesktopModeList();
  desktopMode->tapType = BubbleMenuTapType::desktopMode;
  desktopMode->showArrow = true;
  desktopMode->tipTextBuilder = RD_MENU_TEXT(rdMenuDesktopModeTip);
  desktopMode->key = menuItemKeys.value(u"rdMenuDesktopMode"_s);
  desktopMode->isShow = shouldShowMenu(desktopModeShown, u"pc_desktop_desktopmode"_s);
  section.append(desktopMode);

  auto renderLabel = entry(186, BubbleMenuType::label, RD_MENU_TEXT(rdMenuRenderMode));
  renderLabel->isShow = shouldShowMenu(true, u"pc_desktop_rendermode"_s);
  section.append(renderLabel);
  auto render = stayOpen(entry(1861, BubbleMenuType::settingSection, RD_MENU_TEXT(rdMenuRenderMode)));
  render->value = QVariant::fromValue(p.currentRenderMode);
  render->valueLabel = p.currentRenderModeName();
  render->list = QList<BubbleMenuGroupModel>{option(RenderMode::intellect, RD_MENU_TEXT(intelligentlyChooseTheBest)),
                                             option(RenderMode::d3D, RD_MENU_TEXT(d3DRendering)),
                                             option(RenderMode::software, RD_MENU_TEXT(softwareAcceleration))};
  render->itemsPerRow = 3;
  render->tapType = BubbleMenuTapType::renderMode;
  render->showArrow = true;
  render->tipTextBuilder = RD_MENU_TEXT(rdMenuRenderModeTip);
  render->isShow = shouldShowMenu(true, u"pc_desktop_rendermode"_s);
  section.append(render);

  auto hwDecode = stayOpen(entry(184, BubbleMenuType::settingCheckBox, RD_MENU_TEXT(rdMenuHwDecode)));
  hwDecode->value = p.isEnableHardDecode;
  hwDecode->tapType = BubbleMenuTapType::hwDecode;
  hwDecode->tipTextBuilder = RD_MENU_TEXT(rdMenuHwDecodeTip);
  hwDecode->isShow = shouldShowMenu(!harmony, u"pc_desktop_hwdecode"_s);
  section.append(hwDecode);

  auto hdr = entry(185, BubbleMenuType::settingCheckBox, RD_MENU_TEXT(rdMenuHDR));
  hdr->value = p.enableHDR && streamIsHdr;
  hdr->tapType = BubbleMenuTapType::hdr;
  hdr->tipText = hdrTips();
  hdr->isShow = shouldShowMenu(hdrCandidate && oneOf(platform, {SystemType::windows, SystemType::macos}),
                               u"pc_desktop_hdrmode"_s);
  section.append(hdr);

  const bool bitrateOff = isDisableBitrate();
  auto bitrate = entry(std::nullopt, BubbleMenuType::segSlider, RD_MENU_TEXT(rdMenuDesktopBitrate));
  bitrate->value = bitrateOff ? 1.0 : p.bitrate;
  bitrate->tapType = BubbleMenuTapType::bitrate;
  bitrate->tipTextBuilder = RD_MENU_TEXT(rdMenuDesktopBitrateTips);
  bitrate->disabled = bitrateOff;
  if (bitrateOff) bitrate->hoverTipTextBuilder = RD_MENU_TEXT(rdMenuDesktopBitrateDisableTips);
  BubbleSegSliderModel slider;
  slider.divisions = kBitrateDivisions;
  slider.min = kBitrateSliderMin;
  slider.max = kBitrateSliderMax;
  slider.scaleLabels = {RD_MENU_TEXT(rdMenuDesktopBitrateSpeed), RD_MENU_TEXT(rdMenuDesktopBitrateBalance),
                        RD_MENU_TEXT(rdMenuDesktopBitrateQuality)};
  bitrate->segSlider = slider;
  bitrate->isShow = shouldShowMenu(isSupportBitrate, u"pc_desktop_bitrate"_s);
  section.append(bitrate);
  auto spacer = entry(std::nullopt, BubbleMenuType::sizeHeight);
  section.append(spacer);
  items.append(collapsed);

  // Background, relay channel and routes.
  auto background = stayOpen(entry(182, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuDesktopBackground)));
  background->value = p.enableDesktopBackground;
  background->tapType = BubbleMenuTapType::desktopBackground;
  background->isShow = shouldShowMenu(platform == SystemType::windows && !casting, u"pc_desktop_desktopbackground"_s);
  items.append(background);

  const bool forwardHost =
      !casting && (oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::linux, SystemType::harmony,
                                    SystemType::pexaw7}) ||
                   (platform == SystemType::kvm && isSupportBitrate));
  auto channel = stayOpen(entry(183, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuSwitchChannel)));
  channel->value = p.forwardChannel;
  channel->tapType = BubbleMenuTapType::switchChannel;
  channel->tipTextBuilder = RD_MENU_TEXT(rdMenuSwitchChannelTip);
  channel->isShow = shouldShowMenu(forwardHost, u"pc_desktop_forwardchannel"_s) && !_hasAvailableServerLines();
  items.append(channel);

  auto routes = entry(220, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuSwitchGlobalRelayRoute));
  routes->showArrow = true;
  routes->subWidth = 130;
  routes->isShow = _hasAvailableServerLines();
  auto route = entry(221, BubbleMenuType::checkedV2);
  route->tapType = BubbleMenuTapType::switchServerLine;
  route->value = serverLine;
  QList<BubbleMenuGroupModel> lines;
  if (_hasAvailableServerLines()) {
    lines.append(option(0, RD_MENU_TEXT(rdMenuDefaultRoute)));
    for (qint64 line : *availableServerLines) {
      const int number = static_cast<int>(line);
      lines.append(option(number, [number](const AppLocalizations& texts) -> std::optional<QString> {
        return texts.rdMenuGlobalRouteN(number);
      }));
    }
  }
  route->list = lines;
  routes->subList.append(route);
  items.append(routes);

  // A KVM device: touch mode, rotation, calibration.
  auto touch = stayOpen(entry(std::nullopt, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuTouchScreenMode)));
  touch->value = p.touchScreenModeEnable;
  touch->tapType = BubbleMenuTapType::touchScreenMode;
  touch->isShow = shouldShowMenu(kvm && isSupportTouchScreenMode && !casting, u"pc_desktop_touchscreenmode"_s);
  items.append(touch);

  auto rotate = stayOpen(entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rotate)));
  rotate->showArrow = true;
  rotate->isShow = shouldShowMenu(kvm, u"pc_desktop_rotate"_s);
  QList<BubbleMenuGroupModel> turns;
  for (BoxRotation rotation : p.rotationList) turns.append(option(rotation, rd_menu::fixed(rotationLabel(rotation))));
  auto imageLabel = entry(std::nullopt, BubbleMenuType::label, RD_MENU_TEXT(rotateImage));
  imageLabel->isShow = shouldShowMenu(true, u"pc_desktop_rotate_image"_s);
  auto image = stayOpen(entry(std::nullopt, BubbleMenuType::settingSection));
  image->value = QVariant::fromValue(p.currentRotation);
  image->tapType = BubbleMenuTapType::rotateImage;
  image->itemsPerRow = 4;
  image->list = turns;
  image->isShow = imageLabel->isShow;
  const bool mouseRotation = shouldShowMenu(pluginType == PluginType::desktop, u"pc_desktop_rotate_mouse"_s);
  auto mouseLabel = entry(std::nullopt, BubbleMenuType::label, RD_MENU_TEXT(rotateMouse));
  mouseLabel->isShow = mouseRotation;
  auto mouse = stayOpen(entry(std::nullopt, BubbleMenuType::settingSection));
  mouse->value = QVariant::fromValue(p.currentMouseRotation);
  mouse->tapType = BubbleMenuTapType::rotateMouse;
  mouse->itemsPerRow = 4;
  mouse->list = turns;
  mouse->isShow = mouseRotation;
  rotate->subList = {imageLabel, image, mouseLabel, mouse};
  items.append(rotate);

  auto resolution = entry(107, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuResolution));
  resolution->showArrow = true;
  resolution->subWidth = 240;
  resolution->key = menuItemKeys.value(u"rdMenuResolution"_s);
  // The split-screen resolution menu takes this place once split screen lands; until then the
  // main screen's resolutions are its only entry.
  auto resolutions = stayOpen(entry(171, BubbleMenuType::checked));
  resolutions->tapType = BubbleMenuTapType::resolution;
  resolutions->value = QVariant::fromValue(p.currentDisplayWithControl && isSupportFollowDisplay
                                               ? RDisplaySettingType{.followType = RdisplayFollowSettingType::followVnccDisplay}
                                               : toRDisplaySettingType(p.currentDisplaySetting));
  resolutions->list = _listNewResolutionList();
  resolution->subList.append(resolutions);
  resolution->isShow = shouldShowMenu(!p.displaySettingList.isEmpty() && pluginType == PluginType::desktop && !isDeskViewOnly,
                                      u"pc_desktop_screenresolution"_s);
  items.append(resolution);

  auto calibration = entry(189, BubbleMenuType::labelButton, RD_MENU_TEXT(rdMenuDesktopBlackBorderTitle));
  calibration->value = p.enableDesktopBlackBorder;
  calibration->tipTextBuilder = RD_MENU_TEXT(rdMenuDesktopBlackBorderTip);
  calibration->isShow = shouldShowMenu(kvm && !casting, u"pc_desktop_desktopblackborderttitle"_s);
  if (kvm) {
    auto restore = entry(1890, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuDesktopRestored));
    restore->tapType = BubbleMenuTapType::desktopRestoreBlackBorder;
    restore->isShow = shouldShowMenu(isBlackBorderCalibrated, u"pc_desktop_restored"_s);
    auto crop = entry(1891, BubbleMenuType::normal,
                      isBlackBorderCalibrated ? RD_MENU_TEXT(rdMenuDesktopReCalibrated) : RD_MENU_TEXT(rdMenuDesktopCalibrated));
    crop->tapType = BubbleMenuTapType::desktopCropBlackBorder;
    calibration->labelList = {restore, crop};
  }
  items.append(calibration);

  auto desktop = entry(100, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuDesktopMenu));
  desktop->iconData = PexaIconData(rd_menu::glyph::kDesktop);
  desktop->showArrow = true;
  desktop->subWidth = 288;
  desktop->isShow = shouldShowMenu(true, u"pc_desktop"_s);
  desktop->subList = items;
  return desktop;
}
