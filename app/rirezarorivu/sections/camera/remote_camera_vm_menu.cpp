// The camera window's toolbar: its menu list with the clarity sub-menu and the expand icons with
// the running recording.
#include <QtCore/QDebug>

#include <initializer_list>

#include "app_localizations.h"
#include "bubble_menu_group_model.h"
#include "icon/pexa_icon_data.h"
#include "remote_camera_vm.h"
#include "system_type.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

// A text of the localisation tables, looked up when the toolbar draws.
#define CAMERA_MENU_TEXT(key) [](const AppLocalizations& texts) -> std::optional<QString> { return texts.key(); }

namespace {

// Glyphs of the app's icon font the camera toolbar shares with the desktop session's.
constexpr int kToolbarGlyph = 59141;
constexpr int kRecordingGlyph = 59226;
constexpr int kVoicingGlyph = 59239;
constexpr double kClaritySubWidth = 120;

std::shared_ptr<BubbleMenuItemModel> entry(BubbleMenuType type, BubbleMenuItemModel::TextBuilder title,
                                           std::optional<BubbleMenuTapType> tap = std::nullopt) {
  auto model = std::make_shared<BubbleMenuItemModel>();
  model->type = type;
  model->titleBuilder = std::move(title);
  model->tapType = tap;
  return model;
}

BubbleMenuGroupModel clarityOption(int level, BubbleMenuItemModel::TextBuilder label) {
  BubbleMenuGroupModel option;
  option.value = level;
  option.optionLabelBuilder = std::move(label);
  return option;
}

bool oneOf(SystemType value, std::initializer_list<SystemType> choices) {
  for (const SystemType choice : choices) {
    if (value == choice) return true;
  }
  return false;
}

}  // namespace

void RemoteCameraVM::initMenuList() {
  if (_disposed) return;
  BubbleMenuData::Changes changes;
  changes.menuList = _buildPcMenuList();
  changes.expandMenuIconList = _buildExpandMenuIcon();
  changes.bodyTitleBarHeight = kTitleBarHeight;
  refreshBubbleMenuData(_menuData.copyWith(changes));
}

BubbleMenuItemList RemoteCameraVM::_buildPcMenuList() {
  const std::shared_ptr<VNHost> record = host();
  // A plain flag beside the value: GCC's unity build warns about an optional's unset payload here.
  const bool knownPlatform = record != nullptr;
  const SystemType platform = record ? record->expressPlatform() : SystemType::windows;
  BubbleMenuItemList list;

  auto switchCamera = entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(switchCamera), BubbleMenuTapType::switchCamera);
  switchCamera->isShow = _cameraCount > 1;
  list.append(switchCamera);
  list.append(entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(rotateScreen), BubbleMenuTapType::rotateScreen));
  list.append(entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(mirrorScreen), BubbleMenuTapType::mirrorScreen));
  list.append(entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(rdMenuRecording), BubbleMenuTapType::recordVideo));
  list.append(entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(rdMenuScreenshot), BubbleMenuTapType::screenShot));

  auto clarity = entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(screenClarity), BubbleMenuTapType::screenClarity);
  clarity->showArrow = true;
  clarity->subWidth = kClaritySubWidth;
  auto levels = entry(BubbleMenuType::checked, {}, BubbleMenuTapType::screenClarity);
  levels->value = _clarity;
  levels->list = QList<BubbleMenuGroupModel>{clarityOption(1, CAMERA_MENU_TEXT(rdMenuClaritySD)),
                                             clarityOption(2, CAMERA_MENU_TEXT(rdMenuClarityHD)),
                                             clarityOption(3, CAMERA_MENU_TEXT(rdMenuClarityUHD))};
  levels->autoCloseMenu = false;
  clarity->subList = {levels};
  clarity->isShow = _formatCount > 1 && knownPlatform &&
                    oneOf(platform, {SystemType::windows, SystemType::macos, SystemType::linux});
  list.append(clarity);

  auto sound = entry(BubbleMenuType::normal,
                     _soundOn ? BubbleMenuItemModel::TextBuilder(CAMERA_MENU_TEXT(rdMenuCloseVoice))
                              : BubbleMenuItemModel::TextBuilder(CAMERA_MENU_TEXT(rdMenuOpenVoice)),
                     BubbleMenuTapType::playRemoteDeviceSound);
  sound->value = _soundOn;
  sound->iconData = PexaIconData(kVoicingGlyph);
  sound->isShow = knownPlatform && oneOf(platform, {SystemType::windows, SystemType::kvm, SystemType::macos,
                                                SystemType::linux, SystemType::pexaw7});
  list.append(sound);

  BubbleMenuItemList shown;
  for (const auto& item : list) {
    if (item->isShow) shown.append(item);
  }
  return shown;
}

BubbleMenuItemList RemoteCameraVM::_buildExpandMenuIcon() {
  BubbleMenuItemList row;
  auto tool = entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(rdMenuDesktop), BubbleMenuTapType::menuTool);
  tool->iconData = PexaIconData(kToolbarGlyph);
  tool->key = std::make_shared<BubbleMenuItemKey>();
  row.append(tool);
  if (_recording) {
    auto recording = entry(BubbleMenuType::normal, CAMERA_MENU_TEXT(rdMenuStartedRecord),
                           BubbleMenuTapType::menuRecording);
    recording->tipTextBuilder = CAMERA_MENU_TEXT(rdMenuStartedRecord);
    recording->tipTextOnSelectedBuilder = CAMERA_MENU_TEXT(rdMenuStopRecording);
    recording->expandTipTextBuilder = CAMERA_MENU_TEXT(rdMenuCloseRecordTips);
    recording->value = _recordStart;
    recording->isMenuIng = true;
    recording->showIngWidget = true;
    recording->key = _recordingItemKey;
    recording->iconData = PexaIconData(kRecordingGlyph);
    row.append(recording);
  }
  return row;
}
