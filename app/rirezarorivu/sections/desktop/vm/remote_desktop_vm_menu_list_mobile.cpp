// The menu beside the remote screen of a phone or tablet host: full screen, image quality, the
// device keys, screenshot and recordings, the remote keyboard, channel and server line, privacy
// screen, remote sound and leaving.
#include <QtCore/QString>

#include "app_localizations.h"
#include "bubble_menu_item_model.h"
#include "l10n.h"
#include "pexa_theme.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using rd_menu::entry;
using rd_menu::oneOf;

QString mobile_image_quality_data::label(MobileImageQuality quality, const AppLocalizations& l10n) {
  switch (quality) {
    case MobileImageQuality::speed: return l10n.rdMenuDeskTopPerformanceModeSpeed();
    case MobileImageQuality::balance: return l10n.rdMenuDeskTopPerformanceModeBalance();
    case MobileImageQuality::quality: return l10n.rdMenuDeskTopPerformanceModeQuality();
  }
  return QString();
}

bool RemoteDesktopVM::_supportAndroidSound() const {
  if (isDeskViewOnly) return false;
  const auto record = host();
  if (!record || expressPlatform() != SystemType::android) return false;
  return record->remoteAddrInfo && record->remoteAddrInfo->remote && record->remoteAddrInfo->remote->soundV1();
}

BubbleMenuItemList RemoteDesktopVM::buildControlMobileBottonList() {
  const RdPropertyData& p = propertyData;
  const auto platform = expressPlatform();
  const bool android = isAndroid();
  const bool projection = isProjection();
  const bool androidDesktop = android && pluginType == PluginType::desktop && !isDeskViewOnly;
  const bool fullScreen = isFullScreen();
  const bool serverLines = _hasAvailableServerLines();
  const PexaTheme* theme = PexaTheme::current();
  const QColor rowBackground = theme ? theme->theme().extension.fill1 : QColor(0x33, 0x33, 0x33);
  const QColor rowText = theme ? theme->theme().extension.text1 : QColor(Qt::white);
  const auto fresh = [](std::shared_ptr<BubbleMenuItemModel> model) {
    model->key = std::make_shared<BubbleMenuItemKey>();
    return model;
  };
  const auto space = [](double height, bool shown) {
    auto model = entry(std::nullopt, BubbleMenuType::sizeHeight);
    model->subHeight = height;
    model->isShow = shown;
    return model;
  };
  const auto row = [](BubbleMenuItemList entries, bool shown) {
    auto model = entry(std::nullopt, BubbleMenuType::buttons);
    model->subHeight = 32;
    model->subList = std::move(entries);
    model->isShow = shown;
    return model;
  };
  const auto key = [this](int id, BubbleMenuItemModel::TextBuilder title, MobileKeyBoard value, bool condition,
                          const QString& menuId, bool stayOpen) {
    auto model = entry(id, BubbleMenuType::normal, std::move(title));
    model->value = QVariant::fromValue(value);
    model->tapType = BubbleMenuTapType::sendMobileKey;
    model->autoCloseMenu = !stayOpen;
    model->isShow = shouldShowMenu(condition, menuId);
    return model;
  };

  BubbleMenuItemList list;
  list.append(space(24, true));
  auto full = fresh(entry(3, BubbleMenuType::normal, fullScreen ? RD_MENU_TEXT(exitFullScreen) : RD_MENU_TEXT(fullScreen)));
  full->value = fullScreen;
  full->tapType = BubbleMenuTapType::menuFullscreen;
  full->background = rowBackground;
  full->isShow = shouldShowMenu(true, u"pm_fullscreen"_s);
  list.append(row({full}, true));

  list.append(space(8, android));
  auto caption = entry(std::nullopt, BubbleMenuType::label, RD_MENU_TEXT(rdMenuDesktopPerformanceMode));
  caption->isShow = shouldShowMenu(android && !projection, u"pm_performance_mode"_s);
  list.append(caption);
  auto quality = fresh(entry(std::nullopt, BubbleMenuType::settingSection, RD_MENU_TEXT(rdMenuDesktopMobileImageQuality)));
  quality->value = QVariant::fromValue(p.mobileImageQuality);
  QList<BubbleMenuGroupModel> qualities;
  for (MobileImageQuality value : mobileImageQualityList()) {
    BubbleMenuGroupModel model;
    model.value = QVariant::fromValue(value);
    model.optionLabelBuilder = [value](const AppLocalizations& texts) -> std::optional<QString> {
      return mobile_image_quality_data::label(value, texts);
    };
    qualities.append(model);
  }
  quality->list = qualities;
  quality->tapType = BubbleMenuTapType::imageQuality;
  quality->autoCloseMenu = false;
  quality->isShow = shouldShowMenu(android && !projection, u"pm_image_quality"_s);
  list.append(quality);

  const bool shortcuts = shouldShowMenu(androidDesktop && !projection, u"pm_shortcut_normal"_s);
  auto shortcutCaption = entry(std::nullopt, BubbleMenuType::label, RD_MENU_TEXT(rdMenuShortcutNormal));
  shortcutCaption->isShow = shortcuts;
  list.append(shortcutCaption);
  list.append(row({key(5, RD_MENU_TEXT(rdMenuDesktopMobileHome), MobileKeyBoard::home, android, u"pm_key_home"_s, true),
                   key(4, RD_MENU_TEXT(rdMenuDestopMobileMenu), MobileKeyBoard::menu, android, u"pm_key_menu"_s, true),
                   key(6, RD_MENU_TEXT(goBack), MobileKeyBoard::back, android, u"pm_key_back"_s, true),
                   key(203, RD_MENU_TEXT(rdMenuDesktopMobileLockScreen), MobileKeyBoard::lockScreen, android,
                       u"pm_key_lock_screen"_s, true)},
                  shortcuts));
  list.append(space(16, true));
  auto keys = row({key(201, RD_MENU_TEXT(rdMenuDesktopMobileVolumeUp), MobileKeyBoard::volumeUp, androidDesktop,
                       u"pm_key_volume_up"_s, true),
                   key(202, RD_MENU_TEXT(rdMenuDesktopMobileVolumeDown), MobileKeyBoard::volumeDown, androidDesktop,
                       u"pm_key_volume_down"_s, true),
                   key(204, RD_MENU_TEXT(powerOff), MobileKeyBoard::powerOff, androidDesktop, u"pm_key_power_off"_s, false),
                   key(205, RD_MENU_TEXT(powerRestart), MobileKeyBoard::restart, androidDesktop, u"pm_key_restart"_s, false)},
                  shouldShowMenu(true, u"pm_shortcut_normal"_s));
  keys->background = rowBackground;
  keys->textColor = rowText;
  keys->iconColor = rowText;
  list.append(keys);
  list.append(space(16, true));

  const auto recording = [this](std::shared_ptr<BubbleMenuItemModel> model, bool running) {
    model->isMenuIng = running;
    model->showIngWidget = running;
    if (running) {
      model->value = recordStartTime;
      model->tipTextBuilder = RD_MENU_TEXT(rdMenuStartedRecord);
      model->tipTextOnSelectedBuilder = RD_MENU_TEXT(rdMenuStartedRecord);
      model->expandTipTextBuilder = RD_MENU_TEXT(rdMenuCloseRecordButtonTips);
    }
    return model;
  };
  const bool localRunning = isRecording && p.activeRecordVideoEnum == RecordVideoEnum::localRecord;
  const bool cloudRunning = isRecording && p.activeRecordVideoEnum == RecordVideoEnum::cloudRecord;
  auto shot = fresh(entry(std::nullopt, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuScreenshot)));
  shot->tapType = BubbleMenuTapType::screenshot;
  shot->autoCloseMenu = false;
  shot->isShow = shouldShowMenu(!projection, u"pm_screenshot"_s);
  auto local = recording(fresh(entry(std::nullopt, BubbleMenuType::normal,
                                     localRunning ? RD_MENU_TEXT(rdMenuMobileStopRecording) : RD_MENU_TEXT(rdMenuRecording))),
                         localRunning);
  local->tapType = BubbleMenuTapType::recordVideo;
  local->isShow = shouldShowMenu(!projection, u"pm_recording"_s);
  auto captures = row({shot, local}, true);
  captures->textColor = rowText;
  captures->iconColor = rowText;
  list.append(captures);
  list.append(space(8, true));
  auto cloud = recording(fresh(entry(std::nullopt, BubbleMenuType::normal,
                                     cloudRunning ? RD_MENU_TEXT(rdMenuMobileStopRecording) : RD_MENU_TEXT(rdMenuCloudRecordWorking))),
                         cloudRunning);
  cloud->tapType = BubbleMenuTapType::cloudRecordVideo;
  cloud->background = QColor(255, 255, 255, 26);
  cloud->isShow = shouldShowMenu(isPersonAccount && !projection, u"pm_cloud_recording"_s);
  auto cloudRow = row({cloud}, shouldShowMenu(true, u"pm_cloud_recording"_s));
  cloudRow->textColor = rowText;
  cloudRow->iconColor = rowText;
  list.append(cloudRow);
  list.append(space(8, true));

  auto divider = entry(std::nullopt, BubbleMenuType::divider);
  divider->isShow = !projection;
  list.append(divider);
  auto keyboard = fresh(entry(std::nullopt, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuControlledLocalKeyboard)));
  keyboard->value = isClientIMEEnabled;
  keyboard->tapType = BubbleMenuTapType::enableClientIME;
  keyboard->isShow = shouldShowMenu(androidDesktop && !projection, u"pm_keyboard"_s);
  list.append(keyboard);
  auto channel = fresh(entry(std::nullopt, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuSwitchChannel)));
  channel->tipTextBuilder = RD_MENU_TEXT(rdMenuSwitchChannelTip);
  channel->value = p.forwardChannel;
  channel->tapType = BubbleMenuTapType::switchChannel;
  channel->isShow =
      shouldShowMenu(oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::android, SystemType::kvm,
                                      SystemType::pexaw7}) &&
                         !projection,
                     u"pm_forward_channel"_s) &&
      !serverLines;
  list.append(channel);
  auto routeCaption = entry(std::nullopt, BubbleMenuType::label, RD_MENU_TEXT(rdMenuGlobalRouteTag));
  routeCaption->isShow = serverLines;
  list.append(routeCaption);
  auto route = fresh(entry(std::nullopt, BubbleMenuType::settingSection, RD_MENU_TEXT(rdMenuGlobalRouteTag)));
  route->value = serverLine;
  route->tapType = BubbleMenuTapType::switchServerLine;
  route->autoCloseMenu = false;
  QList<BubbleMenuGroupModel> lines;
  if (serverLines) {
    BubbleMenuGroupModel first;
    first.value = 0;
    first.optionLabelBuilder = RD_MENU_TEXT(rdMenuDefaultRoute);
    lines.append(first);
    for (qint64 line : *availableServerLines) {
      const int number = static_cast<int>(line);
      BubbleMenuGroupModel model;
      model.value = number;
      model.optionLabelBuilder = [number](const AppLocalizations& texts) -> std::optional<QString> {
        return texts.rdMenuGlobalRouteN(number);
      };
      lines.append(model);
    }
  }
  route->list = lines;
  route->isShow = serverLines;
  list.append(route);
  auto privacy = fresh(entry(std::nullopt, BubbleMenuType::switches, RD_MENU_TEXT(privacyScreenTil)));
  privacy->value = p.enablePrivacyScreen;
  privacy->tapType = BubbleMenuTapType::privacyScreen;
  privacy->isShow = shouldShowMenu(menuListSupportMap().value(u"enablePrivacyScreen"_s), u"pm_privacy_screen"_s);
  list.append(privacy);
  auto sound = entry(std::nullopt, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuPlayRemoteDeviceSound));
  sound->value = p.currentPlayOtherVoice;
  sound->tapType = BubbleMenuTapType::playRemoteDeviceSound;
  sound->autoCloseMenu = false;
  sound->isShow = shouldShowMenu(_supportAndroidSound(), u"pm_play_sound"_s);
  list.append(sound);
  auto leave = entry(212, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuDesktopMobileQuit));
  leave->tapType = BubbleMenuTapType::quit;
  leave->isShow = shouldShowMenu(!projection, u"pm_quit"_s);
  list.append(leave);
  return list;
}
