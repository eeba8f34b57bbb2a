// The main menu's groups beside the desktop group: keyboard and mouse with the shortcut keys,
// file, interaction, security, KVM mobile mode, update of the remote client, more and exit.
#include <QtCore/QString>

#include "app_localizations.h"
#include "bubble_menu_item_model.h"
#include "global.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"
#include "rd_menu_bubble_tips_example_logo_panel.h"

using namespace Qt::Literals::StringLiterals;
using rd_menu::entry;
using rd_menu::oneOf;
using rd_menu::option;
namespace glyph = rd_menu::glyph;

namespace {

// Starts a top-level group: a normal entry with an arrow and a width for its sub menu. The caller
// still has to fill subList and set isShow, and has to set tapType where the group itself reacts
// to a tap, as the update and exit groups do.
std::shared_ptr<BubbleMenuItemModel> menuGroup(int id, BubbleMenuItemModel::TextBuilder title, int glyph, double width) {
  auto model = entry(id, BubbleMenuType::normal, std::move(title));
  model->iconData = PexaIconData(glyph);
  model->showArrow = true;
  model->subWidth = width;
  return model;
}

// Every entry of the groups draws on a transparent background.
void transparentEntries(const BubbleMenuItemList& list) {
  // The list holds shared pointers, so the entries themselves change although the list is const.
  // Call it after subList is filled, since an entry added later keeps its own background. No
  // pointer in the list may be null.
  for (const auto& item : list) item->background = QColor(Qt::transparent);
}

}  // namespace

// This test shows the voice call and text chat entries and also the interaction group as a whole,
// so a platform left out here loses that entire group.
bool RemoteDesktopVM::checkPlatformTextChatEnabled() const {
  return oneOf(expressPlatform(), {SystemType::windows, SystemType::macos, SystemType::linux});
}

// Four conditions have to hold together: a Windows host, the desktop plugin, control enabled and
// no view-only session. A macOS host with control enabled therefore still gets false.
bool RemoteDesktopVM::checkPlatformWhiteboardEnabled() const {
  return expressPlatform() == SystemType::windows && pluginType == PluginType::desktop && enableControl && !isDeskViewOnly;
}

// The file group tests isKvm() by itself in _pcFileMenuList, so a changed rule here has to be
// carried over there for the menu to follow.
bool RemoteDesktopVM::checkPlatformFileTransferEnabled() const { return !isKvm(); }

// The channel property is read last, so a host on another platform or a session without a fast
// code is turned down before the channel is asked. A property of 0 or below counts as no support.
bool RemoteDesktopVM::checkPlatformChangeControlEnabled() const {
  return oneOf(expressPlatform(), {SystemType::windows, SystemType::macos, SystemType::linux}) && isFastCodeControl() &&
         rd_menu::channelInteger(_interface(), RChannelPropertyType::iClientSupportChangeControl) > 0;
}

// Narrows the clipboard file rule to the desktop plugin. Whenever this is true,
// _canClipboardFileTransfer() is true as well, and a change to that rule also moves this one and
// _canSyncClipboardText().
bool RemoteDesktopVM::_canOperateRemoteMouse() const { return _canClipboardFileTransfer() && pluginType == PluginType::desktop; }

bool RemoteDesktopVM::_canSyncClipboardText() const { return _canOperateRemoteMouse(); }

// The base of the three fast code rules: a fast code session to a Windows, macOS or Linux host,
// whatever the plugin type.
bool RemoteDesktopVM::_canClipboardFileTransfer() const {
  return isFastCodeControl() && oneOf(expressPlatform(), {SystemType::windows, SystemType::macos, SystemType::linux});
}

// Outside a fast code session the answer is true. Inside one, at least one of the two clipboard
// switches has to be on: with text off and files on the inner test is true && true && false, so
// the result is true; with both off it is false, and the send and accept entries are disabled.
bool RemoteDesktopVM::_canSendClipboardContent() const {
  return !(isFastCodeControl() && !propertyData.currentSyncClipboardText && !propertyData.currentClipboardFileTransfer);
}

// Builds group 200: three mouse and immersion switches, a divider, then the shortcut rows. The
// switches take their values from propertyData at this call, so a changed property shows once the
// list is built again.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcKeyMouseMenuList() {
  const RdPropertyData& p = propertyData;
  const auto platform = expressPlatform();
  // Decides the immersion switch and, further down, the whole group. A view-only session thus
  // loses the two mouse switches too, even when the support map allows them.
  const bool desktopControl = pluginType == PluginType::desktop && enableControl && !isDeskViewOnly;
  // A key missing from this map reads as false, as QHash::value() gives a default bool, so an
  // entry the map does not mention stays hidden instead of failing.
  const QHash<QString, bool> support = menuListSupportMap();
  const bool split = p.splitScreenEnable;
  // Split screen disables the three switches but leaves them in the list. The hover tip is
  // attached in both states, so the code that shows it has to look at disabled if the tip is meant
  // for split screen alone.
  const auto guarded = [split](std::shared_ptr<BubbleMenuItemModel> model) {
    model->disabled = split;
    model->hoverTipTextBuilder = RD_MENU_TEXT(rdMenuSplitTips);
    return model;
  };

  auto remoteMouse = guarded(entry(201, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuControlledEndMouse)));
  remoteMouse->value = p.isRemoteMouse;
  remoteMouse->tapType = BubbleMenuTapType::controlledEndMouse;
  remoteMouse->isShow = shouldShowMenu(support.value(u"isRemoteMouse"_s), u"pc_keymouse_controlledendmouse"_s);

  auto gameMouse = guarded(entry(202, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuGameMouse)));
  gameMouse->value = p.currentGameMouse;
  gameMouse->tapType = BubbleMenuTapType::gameMouse;
  gameMouse->autoCloseMenu = false;
  gameMouse->isShow = shouldShowMenu(support.value(u"currentGameMouse"_s), u"pc_keymouse_gamemouse"_s);

  auto immerse = guarded(entry(203, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuImmerseMode)));
  // The key combination is plain text and is not translated, unlike the title and the tip.
  immerse->subTitle = u"Shift+Alt+X"_s;
  immerse->tipTextBuilder = RD_MENU_TEXT(rdMenuImmerseModeTip);
  immerse->value = p.isImmerseMode;
  immerse->tapType = BubbleMenuTapType::immerseMode;
  immerse->autoCloseMenu = false;
  immerse->isShow = shouldShowMenu(desktopControl, u"pc_keymouse_immersemode"_s);

  // The divider needs a row on both sides. One of the three conditions stands for a switch above
  // it, and the platform test for the shortcut rows below, which exist for Windows and macOS
  // alone. On a Linux host it would otherwise hang at the end of the list.
  auto divider = entry(std::nullopt, BubbleMenuType::divider);
  divider->isShow = (support.value(u"isRemoteMouse"_s) || support.value(u"currentGameMouse"_s) || desktopControl) &&
                    oneOf(platform, {SystemType::windows, SystemType::macos});

  auto model = menuGroup(200, RD_MENU_TEXT(rdMenuKeyboardMouseShotCut), glyph::kKeyMouse, 288);
  // The order here is the order of the entries in the list: the switches, the divider, then the
  // shortcuts appended behind it.
  model->subList = BubbleMenuItemList{remoteMouse, gameMouse, immerse, divider} + _buildShortcutMenuList();
  transparentEntries(model->subList);
  // KVM and Linux hosts pass as well, although none of the shortcut rows matches them; their group
  // holds the switches alone.
  model->isShow =
      shouldShowMenu(desktopControl && oneOf(platform, {SystemType::windows, SystemType::linux, SystemType::macos,
                                                        SystemType::kvm}),
                     u"pc_keymouse"_s);
  return model;
}

// Builds the shortcut rows from one table. All eleven entries are created whatever the host is,
// and the platform only decides which of them show: eight for Windows, three for macOS and none
// for other hosts.
BubbleMenuItemList RemoteDesktopVM::_buildShortcutMenuList() {
  const auto platform = expressPlatform();
  // The table below fills this by position, so a field added or moved here has to be added or
  // moved in each row as well.
  struct Row {
    int id;
    BubbleMenuItemModel::TextBuilder title;
    BubbleMenuTapType tap;
    SystemType platform;
    QString menuId;
  };
  const QList<Row> rows{
      {231, rd_menu::fixed(u"CTRL+ALT+DELETE"_s), BubbleMenuTapType::shortcutCtrlAltDel, SystemType::windows,
       u"pc_keymouse_shortcutcrtlaltdelete"_s},
      {232, RD_MENU_TEXT(shortcutWinL), BubbleMenuTapType::shortcutWinL, SystemType::windows, u"pc_keymouse_shortcutwin"_s},
      {233, RD_MENU_TEXT(shortcutLogoffRemote), BubbleMenuTapType::shortcutLogoffRemote, SystemType::windows,
       u"pc_keymouse_shortcutlogoffremote"_s},
      {234, RD_MENU_TEXT(shortcutRestartRemote), BubbleMenuTapType::shortcutRestartRemote, SystemType::windows,
       u"pc_keymouse_shortcutrestartremote"_s},
      {235, RD_MENU_TEXT(shortcutShutdownRemote), BubbleMenuTapType::shortcutShutdownRemote, SystemType::windows,
       u"pc_keymouse_shortcutshutdownremote"_s},
      {236, RD_MENU_TEXT(shortcutOpenExplorer), BubbleMenuTapType::shortcutOpenExplorer, SystemType::windows,
       u"pc_keymouse_shortcutopenexplorer"_s},
      {237, RD_MENU_TEXT(shortcutOpenTaskManager), BubbleMenuTapType::shortcutOpenTaskManager, SystemType::windows,
       u"pc_keymouse_shortcutopentaskmanager"_s},
      {238, RD_MENU_TEXT(shortcutOpenConsole), BubbleMenuTapType::shortcutOpenConsole, SystemType::windows,
       u"pc_keymouse_shortcutopenconsole"_s},
      {239, RD_MENU_TEXT(shortcutOpenDispatchCenter), BubbleMenuTapType::shortcutOpenDispatchCenter, SystemType::macos,
       u"pc_keymouse_opendispatchcenter"_s},
      {240, RD_MENU_TEXT(shortcutShowDesktop), BubbleMenuTapType::shortcutShowDesktop, SystemType::macos,
       u"pc_keymouse_showdesktop"_s},
      {241, RD_MENU_TEXT(shortcutShowAPPWindows), BubbleMenuTapType::shortcutShowAPPWindows, SystemType::macos,
       u"pc_keymouse_showappwindows"_s},
  };
  BubbleMenuItemList list;
  for (const Row& row : rows) {
    auto model = entry(row.id, BubbleMenuType::normal, row.title);
    model->tapType = row.tap;
    // The host's platform is compared with the row's own. On a macOS host rows 239 to 241 pass
    // true and rows 231 to 238 pass false; the menu id goes along so that shouldShowMenu can take
    // the single entry into account.
    model->isShow = shouldShowMenu(platform == row.platform, row.menuId);
    list.append(model);
  }
  return list;
}

// Builds group 300. Folder mapping follows the support map, the two cloud storage rows need a
// Windows host, and the group as a whole is left out for KVM.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcFileMenuList() {
  const RdPropertyData& p = propertyData;
  const bool windowsHost = expressPlatform() == SystemType::windows;
  // The label with its hot key is put together now and stored as fixed text. A changed language or
  // hot key therefore reaches this entry with the next build of the menu, while the RD_MENU_TEXT
  // entries carry a builder.
  const QString transferTitle = _generateLabelWithHotKey(l10n().rdMenuRemoteFileTransfer(), HotKey::remoteFileTransfer);
  auto transfer = entry(301, BubbleMenuType::normal, rd_menu::fixed(transferTitle));
  transfer->tapType = BubbleMenuTapType::remoteFileTransfer;
  // The entry sets no condition of its own; for a KVM host it goes away with the group.
  transfer->isShow = shouldShowMenu(true, u"pc_file_remotefiletransfer"_s);
  auto folder = entry(302, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuFolderMapping));
  folder->value = p.isFolderShare;
  folder->tapType = BubbleMenuTapType::folderMapping;
  folder->isShow = shouldShowMenu(menuListSupportMap().value(u"isFolderShare"_s), u"pc_file_foldermapping"_s);
  auto cloud = entry(303, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuCloudStorageMapping));
  cloud->value = p.enableCloudStorage;
  cloud->tapType = BubbleMenuTapType::cloudStorageMapping;
  cloud->isShow = shouldShowMenu(windowsHost, u"pc_file_cloudstoragemapping"_s);
  // The choice that belongs to the cloud storage switch above. It has no id, and it uses the same
  // condition and menu id as that switch, so both rows come and go together. It does not look at
  // enableCloudStorage, so the choice is also there while the switch is off.
  auto permission = entry(std::nullopt, BubbleMenuType::checked);
  permission->value = QVariant::fromValue(p.cloudStoragePermission);
  BubbleMenuGroupModel modify = option(CloudStoragePermissionMode::modifyFiles, RD_MENU_TEXT(rdMenuCloudStorageModifyFiles));
  modify.tipsBuilder = RD_MENU_TEXT(rdMenuCloudStorageModifyFiles);
  permission->list = QList<BubbleMenuGroupModel>{
      modify, option(CloudStoragePermissionMode::onlyDownload, RD_MENU_TEXT(rdMenuCloudOnlyDownload))};
  permission->tapType = BubbleMenuTapType::cloudStoragePermission;
  permission->autoCloseMenu = false;
  permission->isShow = shouldShowMenu(windowsHost, u"pc_file_cloudstoragemapping"_s);

  auto model = menuGroup(300, RD_MENU_TEXT(rdMenuFileMenu), glyph::kFile, 288);
  model->subList = {transfer, folder, cloud, permission};
  transparentEntries(model->subList);
  model->isShow = shouldShowMenu(!isKvm(), u"pc_file"_s);
  return model;
}

// Builds group 400. The two platform answers are read once, as each of them decides more than one
// isShow below.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcInteractionMenuList() {
  const bool chat = checkPlatformTextChatEnabled();
  const bool changeRole = checkPlatformChangeControlEnabled();
  auto voice = entry(401, BubbleMenuType::normal,
                     rd_menu::fixed(_generateLabelWithHotKey(l10n().rdMenuVoiceCall(), HotKey::startVoiceCall)));
  voice->tapType = BubbleMenuTapType::voiceCall;
  voice->isShow = shouldShowMenu(chat, u"pc_interaction_voicecall"_s);
  auto board = entry(403, BubbleMenuType::normal,
                     rd_menu::fixed(_generateLabelWithHotKey(l10n().rdMenuWhiteboard(), HotKey::whilteBoardKey)));
  board->tapType = BubbleMenuTapType::whiteboard;
  board->isShow = shouldShowMenu(checkPlatformWhiteboardEnabled(), u"pc_interaction_whiteboard"_s);
  auto text = entry(404, BubbleMenuType::normal,
                    rd_menu::fixed(_generateLabelWithHotKey(l10n().rdMenuTextChat(), HotKey::startTextChat)));
  text->tapType = BubbleMenuTapType::textChat;
  text->isShow = shouldShowMenu(chat, u"pc_interaction_textchat"_s);
  auto divider = entry(std::nullopt, BubbleMenuType::divider);
  divider->isShow = shouldShowMenu(changeRole, u"pc_interaction_changecontrol"_s);
  auto change = entry(405, BubbleMenuType::normal, RD_MENU_TEXT(rdMenuChangeControl));
  change->tipTextBuilder = RD_MENU_TEXT(rdMenuChangeControlTips);
  change->tapType = BubbleMenuTapType::changeControl;
  // Takes over the divider's result instead of asking again, so the line and the entry under it
  // cannot come apart.
  change->isShow = divider->isShow;

  auto model = menuGroup(400, RD_MENU_TEXT(rdMenuCursorSquare), glyph::kInteraction, 288);
  model->subList = {voice, board, text, divider, change};
  transparentEntries(model->subList);
  // The chat test alone is enough for the group: the whiteboard needs Windows and the change of
  // control needs Windows, macOS or Linux, and all of these pass the chat test. A platform added
  // to either rule has to be added to the chat rule too, or its entry stays inside a hidden group.
  model->isShow = shouldShowMenu(chat, u"pc_interaction"_s);
  return model;
}

// Builds group 800 from two halves: privacy screen and automatic unlock above the divider, remote
// mouse and clipboard below it. The upper half follows the support flags of the view model, the
// lower half the fast code rules and the platform.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcSecurityMenuList() {
  const RdPropertyData& p = propertyData;
  const auto platform = expressPlatform();
  // Linux is not part of this. A fast code session to a Linux host can show the mouse, text and
  // file switches, yet not the divider or the send and accept entries.
  const bool pcDesktop = oneOf(platform, {SystemType::windows, SystemType::macos}) && pluginType == PluginType::desktop;

  auto privacy = entry(801, BubbleMenuType::switches, RD_MENU_TEXT(privacyScreenTil));
  privacy->value = p.enablePrivacyScreen;
  privacy->tapType = BubbleMenuTapType::privacyScreen;
  privacy->autoCloseMenu = false;
  privacy->isShow = shouldShowMenu(isSupportBlackScreen, u"pc_security_privacyscreen"_s);

  // The choice between the two privacy modes. It needs isNewBlackScreenSupport as well, because
  // switchPrivacyScreen passes the mode to the connector only in that case; with the older call a
  // choice made here would not reach the host.
  auto mode = entry(std::nullopt, BubbleMenuType::checked);
  mode->value = QVariant::fromValue(p.privacyModeEnum);
  BubbleMenuGroupModel working = option(PrivacyModeEnum::working, RD_MENU_TEXT(rdMenuPrivacyScreenWorking));
  // While the display follows this side, the working mode is disabled and its tip tells why.
  // Otherwise the option carries an example that opens from a link in its tip.
  if (p.currentDisplayWithControl) {
    working.disabled = true;
    working.tipsBuilder = RD_MENU_TEXT(rdMenuPrivacyScreenWorkingDisabledTips);
  } else {
    BubbleMenuTipsCustomModel example;
    example.linkTextBuilder = [](const AppLocalizations& texts) { return texts.rdMenuTipsExample(); };
    // A new panel is made on each call and handed the parent it is shown in, so nothing here keeps
    // a pointer to it.
    example.tipsSpan = [](QWidget* parent) -> QWidget* { return new RdMenuBubbleTipsExampleLogoPanel(l10n(), parent); };
    working.customTips = example;
  }
  const bool followsLocal = isSupportFollowDisplay;
  // Only the label depends on the follow-display support. Both labels stand for the same value,
  // onlyBlack, so the handling of the choice does not change with the text.
  BubbleMenuGroupModel black = option(PrivacyModeEnum::onlyBlack, followsLocal ? RD_MENU_TEXT(rdMenuPrivacyScreenBlack)
                                                                               : RD_MENU_TEXT(rdMenuPrivacyScreenOnlyBlackOld));
  mode->list = QList<BubbleMenuGroupModel>{working, black};
  mode->tapType = BubbleMenuTapType::privacyMode;
  mode->autoCloseMenu = false;
  mode->isShow = shouldShowMenu(isSupportBlackScreen && p.isNewBlackScreenSupport, u"pc_security_privacymode"_s);

  auto unlock = entry(807, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuRemoteStartAutoUnLock));
  unlock->value = p.isOpenAutoUnlock;
  unlock->tapType = BubbleMenuTapType::autoUnlockClient;
  unlock->autoCloseMenu = false;
  unlock->isShow = shouldShowMenu(isSupportAutoUnlock, u"pc_security_autounlockclient"_s);

  auto divider = entry(std::nullopt, BubbleMenuType::divider);
  // pcDesktop stands for the send and accept rows below the line, and one of the two support flags
  // for a row above it, so the line is not asked for with one side empty.
  divider->isShow = shouldShowMenu(pcDesktop && (isSupportBlackScreen || isSupportAutoUnlock), u"pc_security_operateremotemouse"_s);

  auto mouse = entry(606, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuOperateRemoteMouse));
  mouse->value = p.currentOperateRemoteMouse;
  mouse->tapType = BubbleMenuTapType::operateRemoteMouse;
  mouse->isShow = shouldShowMenu(_canOperateRemoteMouse(), u"pc_security_operateremotemouse"_s);
  auto sync = entry(607, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuSyncClipboardText));
  sync->value = p.currentSyncClipboardText;
  sync->tapType = BubbleMenuTapType::syncClipboardText;
  sync->isShow = shouldShowMenu(_canSyncClipboardText(), u"pc_security_synclipboardtext"_s);
  auto files = entry(608, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuClipboardFileTransfer));
  files->value = p.currentClipboardFileTransfer;
  files->tapType = BubbleMenuTapType::clipboardFileTransfer;
  files->isShow = shouldShowMenu(_canClipboardFileTransfer(), u"pc_security_clipboardfiletransfer"_s);
  // Used to disable the send and accept entries, not to hide them. In a fast code session with
  // text and file transfer both off they stay in the list with their stored values but cannot be
  // switched.
  const bool canSend = _canSendClipboardContent();
  auto send = entry(609, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuSendClipboardContent));
  send->value = p.currentSendClipboardContent;
  send->tapType = BubbleMenuTapType::sendClipboardContent;
  send->autoCloseMenu = false;
  send->disabled = !canSend;
  send->isShow = shouldShowMenu(pcDesktop, u"pc_security_sendclipboardcontent"_s);
  auto accept = entry(609, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuAcceptClipboardContent));
  accept->value = p.currentAcceptClipboardContent;
  accept->tapType = BubbleMenuTapType::acceptClipboardContent;
  accept->autoCloseMenu = false;
  accept->disabled = !canSend;
  accept->isShow = shouldShowMenu(pcDesktop, u"pc_security_acceptclipboardcontent"_s);

  auto model = menuGroup(800, RD_MENU_TEXT(rdMenuSafety), glyph::kSecurity, 288);
  model->subList = {privacy, mode, unlock, divider, mouse, sync, files, send, accept};
  transparentEntries(model->subList);
  // One reason is enough to show the group. A fast code session to a Linux host passes through
  // _canClipboardFileTransfer() although pcDesktop is false, and a Windows desktop session passes
  // through pcDesktop without a fast code.
  const bool condition = (pluginType == PluginType::desktop && !isKvm() && isSupportBlackScreen) ||
                         _canOperateRemoteMouse() || _canSyncClipboardText() || _canClipboardFileTransfer() || pcDesktop;
  model->isShow = shouldShowMenu(condition, u"pc_security"_s);
  return model;
}

// Builds group 900. Its three entries pass true as their own condition, so it is the isKvm() test
// on the group that keeps them from other hosts.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcKVMMobileModeMenuList() {
  const bool unlockOn = propertyData.isOpenKvmUnlockPhone;
  auto unlock = entry(901, BubbleMenuType::switches, RD_MENU_TEXT(unlockOtherScreen));
  unlock->tipTextBuilder = RD_MENU_TEXT(kvmMobileLockScreenLimit);
  unlock->value = unlockOn;
  unlock->tapType = BubbleMenuTapType::openLockScreenPassword;
  unlock->isShow = shouldShowMenu(true, u"pc_kvmmobilemode_unlockphone"_s);
  // The type and the disabled flag of both command entries come from the same switch and have to
  // agree: with unlocking off the type is disable and the flag true, with it on the type is normal
  // and the flag false.
  const BubbleMenuType commandType = unlockOn ? BubbleMenuType::normal : BubbleMenuType::disable;
  auto send = entry(903, commandType, RD_MENU_TEXT(sendUnlockCommand));
  send->tapType = BubbleMenuTapType::sendUnlockCommand;
  send->disabled = !unlockOn;
  send->isShow = shouldShowMenu(true, u"pc_kvmmobilemode_sendunlockcommand"_s);
  auto change = entry(904, commandType, RD_MENU_TEXT(changeLockScreenPassword));
  change->tapType = BubbleMenuTapType::changeLockScreenPassword;
  change->disabled = !unlockOn;
  change->isShow = shouldShowMenu(true, u"pc_kvmmobilemode_changelockscreenpassword"_s);

  auto model = menuGroup(900, RD_MENU_TEXT(mobileMode), glyph::kMobileMode, 180);
  model->subList = {unlock, send, change};
  transparentEntries(model->subList);
  model->isShow = shouldShowMenu(isKvm(), u"pc_kvmmobilemode"_s);
  return model;
}

// A group without entries: the tap type sits on the group itself, so a tap starts the update
// instead of leading to a sub list. It shows, with its badge, while hasRemoteUpdate is set.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcUpdateRemoteClientMenuList() {
  auto model = menuGroup(600, RD_MENU_TEXT(rdMenuUpdateRemoteClient), glyph::kUpdate, 288);
  model->showBadge = true;
  model->tapType = BubbleMenuTapType::updateRemoteClient;
  model->isShow = shouldShowMenu(propertyData.hasRemoteUpdate, u"pc_updateremoteclient"_s);
  return model;
}

// Builds the group of recording, report, screenshot, sound and USB entries. The recording, report
// and screenshot rows drop out for the fastcodeProject plugin; sound and USB have rules of their
// own.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcMoreMenuList() {
  const RdPropertyData& p = propertyData;
  const auto platform = expressPlatform();
  const bool notCasting = pluginType != PluginType::fastcodeProject;
  const bool international = Global::isInternational();

  auto record = entry(601, BubbleMenuType::switches,
                      rd_menu::fixed(_generateLabelWithHotKey(l10n().rdMenuRecording(), HotKey::videoKey)));
  // The recording state is read from the view model itself, not from propertyData as the other
  // switches here.
  record->value = isRecording;
  record->tapType = BubbleMenuTapType::recordVideo;
  record->autoCloseMenu = false;
  record->isShow = shouldShowMenu(notCasting, u"pc_more_recording"_s);

  auto recordMode = entry(std::nullopt, BubbleMenuType::checked);
  recordMode->value = QVariant::fromValue(p.recordVideoModeEnum);
  // The list starts with local recording and gains cloud recording only outside the international
  // edition, so it holds one or two options and is not empty in either case.
  QList<BubbleMenuGroupModel> modes{option(RecordVideoEnum::localRecord, RD_MENU_TEXT(rdMenuLocalRecordWorking))};
  if (!international) modes.append(option(RecordVideoEnum::cloudRecord, RD_MENU_TEXT(rdMenuCloudRecordWorking)));
  recordMode->list = modes;
  recordMode->tapType = BubbleMenuTapType::recordVideoMode;
  recordMode->autoCloseMenu = false;
  recordMode->isShow = shouldShowMenu(isPersonAccount && notCasting, u"pc_more_recordvideomode"_s);

  auto report = entry(602, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuAiReport));
  report->hoverTipTextBuilder = RD_MENU_TEXT(rdMenuAiReportHoverTip);
  report->value = p.enableAiReport;
  report->tapType = BubbleMenuTapType::aiReport;
  // The same flag is value and lock: once the report is on, the switch shows on and can no longer
  // be tapped, so this entry turns the report on but not off.
  report->disabled = p.enableAiReport;
  report->isShow = shouldShowMenu(isSupportAiReport && notCasting && !international, u"pc_more_airportaudit"_s);

  auto shot = entry(603, BubbleMenuType::normal,
                    rd_menu::fixed(_generateLabelWithHotKey(l10n().rdMenuScreenshot(), HotKey::screenShotKey)));
  shot->tapType = BubbleMenuTapType::screenshot;
  shot->isShow = shouldShowMenu(notCasting, u"pc_more_screenshot"_s);

  auto sound = entry(604, BubbleMenuType::switches, RD_MENU_TEXT(rdMenuPlayRemoteDeviceSound));
  sound->value = p.currentPlayOtherVoice;
  sound->tapType = BubbleMenuTapType::playRemoteDeviceSound;
  sound->autoCloseMenu = false;
  sound->isShow = shouldShowMenu(oneOf(platform, {SystemType::windows, SystemType::kvm, SystemType::pexaw7, SystemType::macos}),
                                 u"pc_more_playremotedevicesound"_s);

  // The title joins a fixed word with a translated one, so it needs a builder of its own. It runs
  // with the texts it is given and not with those of the moment the menu was built.
  auto usb = entry(605, BubbleMenuType::switches,
                   [](const AppLocalizations& texts) -> std::optional<QString> { return u"USBIP "_s + texts.mapping(); });
  usb->value = p.isUsbMapping;
  usb->tapType = BubbleMenuTapType::usbipMapping;
  usb->autoCloseMenu = false;
  // Needs a host record and a session without a fast code, besides the support flag and a host
  // other than KVM. Without a record host() is empty and the entry stays hidden.
  usb->isShow = shouldShowMenu(p.isSupportUsbip && platform != SystemType::kvm && host() && !isFastCodeControl(),
                               u"pc_file_usbipmapping"_s);

  auto model = menuGroup(600, RD_MENU_TEXT(commonMore), glyph::kMore, 288);
  model->subList = {record, recordMode, report, shot, sound, usb};
  transparentEntries(model->subList);
  model->isShow = shouldShowMenu(true, u"pc_more"_s);
  return model;
}

// Like the update group this has no sub list; a tap on the group itself quits. It sets no
// condition of its own, so the way out does not depend on the platform or plugin type.
std::shared_ptr<BubbleMenuItemModel> RemoteDesktopVM::_pcExitMenu() {
  auto model = menuGroup(700, RD_MENU_TEXT(closeRemoteControl), glyph::kExit, 224);
  model->tapType = BubbleMenuTapType::quit;
  model->isShow = shouldShowMenu(true, u"pc_exit"_s);
  return model;
}
