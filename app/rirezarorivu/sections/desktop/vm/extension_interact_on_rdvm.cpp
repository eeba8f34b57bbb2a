// The remote's sound, the voice call and the chat of a session with the controlled side.
#include <QtCore/QUuid>

#include <memory>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "l10n.h"
#include "remote_audio_vm.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "sub_window_utils.h"
#include "time_source.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_badge_models.h"
#include "ub_badge_create_manager.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "window_payload.h"
#include "model/desktop/vn_plugin_desktop_connector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One voice plugin connection serves either the remote's sound or the two-way call;
// isPlayOtherVoice and isVoiceOn record which of them is on, and voiceAudioVM is the handle used
// to mute it. _connectVoicePlugin does the switching for both. Call signalling runs on numeric
// codes: sendTwoWayAudioMessage sends them, and onReceivedVoiceRes turns incoming ones into
// connecting, hanging up or a notice window. Notice and chat windows are found by key code in the
// main window's registry, which is read before a window is created. Much of this runs in tasks
// nobody waits for, so they hold the view model by weak or shared pointer while suspended.
bool interactIsRemoteSound(PluginType type) { return type == PluginType::audio || type == PluginType::audioV1; }

// The voice codes both sides exchange.
constexpr qint64 kInteractVoiceSupport = 0;
// Handled exactly like code 8 on receipt: either one makes this side connect its own audio through
// acceptVoice. The numbers travel to the peer, so they must not be renumbered on one side alone.
constexpr qint64 kInteractVoiceAccepted = 1;
constexpr qint64 kInteractVoiceOtherNoSupport = 2;
constexpr qint64 kInteractVoiceOtherBusy = 3;
constexpr qint64 kInteractVoiceReject = 4;
constexpr qint64 kInteractVoiceRequest = 5;
constexpr qint64 kInteractVoiceCancel = 6;
constexpr qint64 kInteractVoiceConnectFailed = 7;
constexpr qint64 kInteractVoiceConnectSuccess = 8;
constexpr qint64 kInteractVoiceDisconnect = 9;
constexpr qint64 kInteractVoiceTimeout = 10;

// One key per remote, so a new notice finds the entry of the earlier one: remote id 123 gives
// badgeVoiceSelfStart_123.
QString interactVoiceKey(const QString& remoteId) { return u"badgeVoiceSelfStart_"_s + remoteId; }

// Expects the result of _chatId, so that opening the chat by hand and receiving a message lead to
// the same window.
QString interactChatKey(const QString& chatId) { return u"badgeMasterChat_"_s + chatId; }

// The window id of `keyCode` in the main window's registry; none when it is not there.
std::optional<QString> interactRegisteredWindow(const WindowDataList& windows, const QString& keyCode) {
  for (const auto& [key, model] : windows) {
    if (key == keyCode) return model.windowId;
  }
  return std::nullopt;
}

}  // namespace

// Returns -1 when refused, 1 when an existing sound connection was only unmuted, and 0 otherwise.
// On a connect, 0 says just that the attempt has started: its outcome arrives later in the
// coroutine below and never reaches the caller.
int RemoteDesktopVM::_connectVoicePlugin(PluginType type, VoicePluginOptions options) {
  if (!options.isConnect) {
    // With neither sound nor call on there is nothing to switch off. Callers must therefore clear
    // isVoiceOn after this call and not before it.
    if (!isVoiceOn && !isPlayOtherVoice) return -1;
    if (interactIsRemoteSound(type)) {
      // The connection stays open, so turning the sound on again only unmutes it.
      if (options.mute && voiceAudioVM) voiceAudioVM->setMute(*options.mute);
      // An unset mute counts as 0 here. So mute 1 ends the playing state, while mute 0 or no mute
      // leaves the flag as it was.
      if (options.mute.value_or(0) != 0) isPlayOtherVoice = false;
    } else {
      // Unlike the sound, a call gives its connection up for good.
      VNPluginMgr::share().disconnect(type, remoteId);
    }
    return 0;
  }
  // The handle outlives a mute, so the sound comes back without a second connect.
  if (interactIsRemoteSound(type) && voiceAudioVM) {
    voiceAudioVM->setMute(0);
    isPlayOtherVoice = true;
    return 1;
  }
  // Sound and call exclude each other. This is tested before the host lookup, so the user gets a
  // toast with the reason and not just a silent -1.
  if (isPlayOtherVoice && type == PluginType::chatAudio) {
    RemoteDesktopVMServices::instance().showToast(context, l10n().twoWayAudioOnPlayRemoteDeviceSound());
    return -1;
  }
  if (isVoiceOn && type == PluginType::audio) {
    RemoteDesktopVMServices::instance().showToast(context, l10n().playRemoteDeviceSoundOnTwoWayAudio());
    return -1;
  }
  const auto connector = _interface();
  std::shared_ptr<VNHost> connectorHost = connector ? connector->host() : nullptr;
  if (!connectorHost) return -1;
  PluginConnectOptions connectOptions;
  connectOptions.isFastCode = isFastCodeControl();
  // Weak, so a connect that is still pending does not keep an ended session alive.
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  // Everything is handed over as parameters and nothing is captured. The lambda object dies at the
  // end of this statement, while parameters are kept in the coroutine's own frame.
  [](std::weak_ptr<RemoteDesktopVM> weak, std::shared_ptr<VNHost> host, PluginType type,
     PluginConnectOptions connectOptions, VoicePluginOptions options) -> QCoro::Task<> {
    // Starts as a failure, so a throwing connect ends in the same early return as a negative
    // result.
    int result = -1;
    try {
      QCoro::Task<int> connecting = VNPluginMgr::share().connect(host, type, std::move(connectOptions));
      result = co_await std::move(connecting);
    } catch (...) {
      VnLogger::error(u"[remote_desktop_vm_interact] [_connectVoicePlugin] connect failed"_s);
    }
    const auto vm = weak.lock();
    // Nothing on the view model has been touched up to here, so a failed or outdated connect
    // leaves the former state standing.
    if (!vm || vm->isDisposed || result < 0) co_return;
    vm->voiceAudioVM = RemoteAudioVM::create(vm->remoteId, type);
    vm->voiceAudioVM->putIsChat(options.isChat);
    vm->voiceAudioVM->putEnableCapture(options.enableCapture);
    vm->voiceAudioVM->putEnablePlayout(options.enablePlayout);
    if (options.mute) vm->voiceAudioVM->setMute(*options.mute);
    // Set only once the connection stands. For a call the matching flag, isVoiceOn, is set by
    // acceptVoice instead.
    if (interactIsRemoteSound(type)) vm->isPlayOtherVoice = true;
  }(weak, connectorHost, type, std::move(connectOptions), options);
  return 0;
}

// The handle is muted while it still exists and then dropped before the disconnect. If it stayed,
// the next switch-on in _connectVoicePlugin would merely unmute it and open no new connection.
void RemoteDesktopVM::disconnectPlayOtherVoice(PluginType soundType) {
  if (!voiceAudioVM) return;
  voiceAudioVM->setMute(1);
  voiceAudioVM.reset();
  VNPluginMgr::share().disconnect(soundType, remoteId);
}

void RemoteDesktopVM::disconnectPlaySound() {
  if (isPlayOtherVoice) disconnectPlayOtherVoice(getSoundPluginType());
}

QCoro::Task<> RemoteDesktopVM::stopVoicePlugin() {
  VNPluginMgr::share().disconnect(getSoundPluginType(), remoteId);
  co_return;
}

void RemoteDesktopVM::sendTwoWayAudioMessage(qint64 code) {
  // Without a connector the code is dropped silently, so callers cannot tell whether the peer was
  // told.
  if (const auto connector = _interface()) connector->_sendTwoWayAudioMessage(code);
}

QCoro::Task<> RemoteDesktopVM::requestTwoWayAudio() {
  // The same rule as in _connectVoicePlugin, applied early so that the peer is not asked for a
  // call this side would then refuse. isVoiceOn stays off until the peer's answer comes back
  // through onReceivedVoiceRes.
  if (isPlayOtherVoice) {
    RemoteDesktopVMServices::instance().showToast(context, l10n().twoWayAudioOnPlayRemoteDeviceSound());
    co_return;
  }
  sendTwoWayAudioMessage(kInteractVoiceRequest);
  co_await _showVoiceNotice(RemoteDesktopUbwKmStatusWindowType::wating);
}

// Closes the waiting or request notice first, then connects audio both ways. True means the
// connect was started and the call is marked as on.
QCoro::Task<bool> RemoteDesktopVM::acceptVoice() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  co_await _closeChatVoiceSubWindow();
  VoicePluginOptions voice;
  voice.isChat = 1;
  voice.enableCapture = 1;
  voice.enablePlayout = 1;
  // Catches the immediate refusals, such as the remote's sound playing or no host. The peer is
  // then sent code 7 followed by 9, so it learns of the failure and also ends its side.
  if (_connectVoicePlugin(PluginType::chatAudio, voice) < 0) {
    sendTwoWayAudioMessage(kInteractVoiceConnectFailed);
    sendTwoWayAudioMessage(kInteractVoiceDisconnect);
    isVoiceOn = false;
    VoicePluginOptions off;
    off.isConnect = false;
    off.mute = 1;
    _connectVoicePlugin(PluginType::chatAudio, off);
    VnLogger::debug(u"audio share Connected failed"_s);
    co_return false;
  }
  isVoiceOn = true;
  voiceState = vn::toolkit::nowMs() / 1000;
  // Comes after the flag and the start time are set, so the rebuilt menu can show the running
  // call.
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  co_return true;
}

// Has two meanings, chosen by isVoiceOn: it hangs up a running call, or it withdraws one that is
// still being asked for.
void RemoteDesktopVM::disconnectVoice() {
  if (isVoiceOn) {
    VoicePluginOptions off;
    off.isConnect = false;
    off.mute = 1;
    // Must run while isVoiceOn is still true. With both flags off _connectVoicePlugin returns at
    // its first check, and the plugin would stay connected.
    _connectVoicePlugin(PluginType::chatAudio, off);
    sendTwoWayAudioMessage(kInteractVoiceDisconnect);
    isVoiceOn = false;
  } else {
    // No call is running, so code 0 goes out and the notice is closed. A receiver running this
    // code only logs code 0.
    sendTwoWayAudioMessage(kInteractVoiceSupport);
    _closeChatVoiceSubWindow();
  }
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::onReceivedVoiceRes(int code) {
  VnLogger::debug(u"onReceivedVoiceRes voice_type: "_s + QString::number(code));
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  switch (code) {
    case kInteractVoiceAccepted:
    case kInteractVoiceConnectSuccess:
      // The shared pointer is a parameter and lives in the coroutine frame, which keeps the view
      // model alive until the answer has been sent.
      [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
        const bool accepted = co_await vm->acceptVoice();
        vm->sendTwoWayAudioMessage(accepted ? kInteractVoiceAccepted : kInteractVoiceConnectFailed);
      }(self);
      break;
    case kInteractVoiceOtherNoSupport:
    case kInteractVoiceConnectFailed:
      isVoiceOn = false;
      break;
    case kInteractVoiceOtherBusy:
      isVoiceOn = false;
      [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
        QCoro::Task<bool> asking = RemoteDesktopVMServices::instance().showAudioBusyDialog(vm->context);
        const bool retry = co_await std::move(asking);
        // The dialog may stay open for long, so the session is checked again before a new request
        // goes out.
        if (retry && !vm->isDisposed) co_await vm->requestTwoWayAudio();
      }(self);
      break;
    case kInteractVoiceReject:
      isVoiceOn = false;
      _showVoiceNotice(RemoteDesktopUbwKmStatusWindowType::reject);
      break;
    case kInteractVoiceRequest:
      _showVoiceNotice(RemoteDesktopUbwKmStatusWindowType::request);
      break;
    case kInteractVoiceCancel:
      disconnectVoice();
      break;
    case kInteractVoiceDisconnect:
      // Runs before the flag is cleared, since disconnectVoice picks its branch by isVoiceOn.
      disconnectVoice();
      isVoiceOn = false;
      sendTwoWayAudioMessage(kInteractVoiceDisconnect);
      RemoteDesktopVMServices::instance().buildRdMenuList(*this);
      break;
    // Differs from a reject only in the status that the notice shows.
    case kInteractVoiceTimeout:
      isVoiceOn = false;
      _showVoiceNotice(RemoteDesktopUbwKmStatusWindowType::notaccept);
      break;
    default:
      // Code 0 and unknown codes end here and change nothing.
      VnLogger::debug(u"onReceivedVoiceRes voice support: "_s + QString::number(code));
      break;
  }
}

// Gathers the peer's data, clears the way in the registry and then creates the notice window with
// the given status.
QCoro::Task<> RemoteDesktopVM::_showVoiceNotice(RemoteDesktopUbwKmStatusWindowType status) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString key = interactVoiceKey(remoteId);
  const auto connector = _interface();
  const std::shared_ptr<VNHost> peer = connector ? connector->host() : nullptr;
  QCborValue peerName;
  // The fast code stands in for an empty name. Without a host the value stays undefined and the
  // window is created all the same.
  if (peer) peerName = !peer->name().isEmpty() ? peer->name() : peer->fastcode();
  RemoteDesktopInfoModel info;
  info.remoteId = remoteId;
  if (peer) info.fastCode = peer->fastcode();
  info.pluginType = pluginType;
  info.status = status;
  // A new state replaces the notice of this peer, never stacks on it.
  try {
    QCoro::Task<WindowDataList> reading = AppWindowManager::share().getMainWindowsData();
    const WindowDataList windows = co_await std::move(reading);
    if (!interactRegisteredWindow(windows, key)) {
      co_await AppWindowManager::share().sendMessageToMain(
          u"addOrUpdateMainWindowData"_s,
          AppWindowBaseModel(true, u"badgeSelfChatVoice"_s, key, u"-1"_s).toJsonFullMap());
    } else {
      QCoro::Task<> closing = _closeChatVoiceSubWindow();
    }
  } catch (...) {
    // A failed registry step is only logged; the notice is still created below, so the user learns
    // the state of the call.
    VnLogger::error(u"[remote_desktop_vm_interact] [_showVoiceNotice] "_s + windowErrorText(std::current_exception()));
  }
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"peerName"_s, peerName);
  arguments.insert(u"remoteDesktopInfo"_s, QCborValue::fromVariant(info.toJsonFullMap()));
  try {
    co_await UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeSelfChatVoice, arguments);
  } catch (...) {
    VnLogger::error(u"[remote_desktop_vm_interact] [_showVoiceNotice] createSubWindow failed"_s);
  }
  VnLogger::debug(u"createSubWindow"_s);
}

QCoro::Task<> RemoteDesktopVM::_closeChatVoiceSubWindow() {
  try {
    const QString key = interactVoiceKey(remoteId);
    QCoro::Task<QString> reading = AppWindowManager::share().getWindowId(key);
    const QString windowId = co_await std::move(reading);
    // Empty or -1 means that no real window stands behind the key, so there is nothing to close.
    if (windowId.isEmpty() || windowId == u"-1"_s) co_return;
    // Out of the bottom-right stack first, so the notices below it move up when it goes.
    QCoro::Task<> leaving = RightBottomWindowYHelper::deleteWindow(key);
    co_await std::move(leaving);
    co_await AppWindowCreateManager::share().closeWindow(windowId);
  } catch (...) {
    VnLogger::debug(u"关闭等待子窗口失败："_s + windowErrorText(std::current_exception()));
  }
}

void RemoteDesktopVM::_closeChatWindow() {
  // Gets the chat id by value and does not use the view model, so the close can finish after the
  // session has gone.
  QCoro::Task<> closing = [](QString chatId) -> QCoro::Task<> {
    try {
      co_await SubWindowUtils::masterCloseChatWindow(chatId);
    } catch (...) {
      VnLogger::debug(u"[remote_desktop_vm_interact] [_closeChatWindow] "_s + windowErrorText(std::current_exception()));
    }
  }(_chatId());
}

// Picks the name a conversation is filed under. With remote id 100 and fast code 55, a host that
// has fcStateInfo gives 55; one without it, or no host at all, gives 100.
QString RemoteDesktopVM::_chatId() const {
  const std::shared_ptr<VNHost> record = host();
  if (!record) return remoteId;
  if (record->fcStateInfo.has_value()) return record->fastcode();
  return remoteId;
}

void RemoteDesktopVM::onReceivedChatMessage(const QString& message) {
  VnLogger::debug(u"onReceivedChatMessage msg: "_s + message);
  _dealWithChatMsg(message.trimmed());
}

namespace {

// Takes its arguments by value, since they must last through the awaits. The window is entered in
// the registry before it is created.
QCoro::Task<> interactOpenChatWindow(QString key, QString title, bool isFastCode, QString remoteId,
                                     QString fastCode, PluginType pluginType,
                                     std::optional<UbwBadgeChatItemModel> first) {
  try {
    co_await AppWindowManager::share().sendMessageToMain(
        u"addOrUpdateMainWindowData"_s, AppWindowBaseModel(true, u"badgeChat"_s, key, u"-1"_s).toJsonFullMap());
    QCborMap arguments;
    arguments.insert(u"repeatWindowImpByInner"_s, false);
    arguments.insert(u"windowType"_s, int(UbwChatWindowType::master));
    arguments.insert(u"title"_s, title);
    arguments.insert(u"chatIsFastCode"_s, isFastCode);
    arguments.insert(u"chatRemoteId"_s, remoteId);
    arguments.insert(u"chatFastCode"_s, fastCode);
    arguments.insert(u"chatPluginType"_s, int(pluginType));
    // The first message travels with the creation arguments, because there is no window yet that
    // could be sent one. A chat opened by hand has none.
    if (first) arguments.insert(u"chatModel"_s, first->toJsonFullMap());
    co_await UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeChat, arguments);
  } catch (...) {
    VnLogger::error(u"[remote_desktop_vm_interact] [chatWithOther] "_s + windowErrorText(std::current_exception()));
  }
}

// Errors end here in the log, so _dealWithChatMsg still goes on to deliver its message when
// showing the window fails.
QCoro::Task<> interactShowWindow(QString windowId) {
  try {
    co_await AppWindowCreateManager::share().subWindowShow(windowId);
    co_await AppWindowCreateManager::share().subWindowOutDock(windowId);
  } catch (...) {
    VnLogger::error(u"[remote_desktop_vm_interact] [showChat] "_s + windowErrorText(std::current_exception()));
  }
}

// The title of this engine's own session window as its registry entry has it: the entry of the
// session's tab, else the first session entry of this engine's window; empty when none has one.
QString interactOwnWindowTitle(const QString& windowKeyCode) {
  const AppSubWindowManger& own = AppSubWindowManger::share();
  // An entry of another kind makes the cast null and leads on to the search below, as does an
  // empty title.
  if (const auto remote = std::dynamic_pointer_cast<AppWindowRemoteModel>(own.entry(windowKeyCode))) {
    if (!remote->title.isEmpty()) return remote->title;
  }
  const QString windowId = own.windowId().value_or(QString());
  for (const std::shared_ptr<AppWindowBaseModel>& entry : own.entries()) {
    const auto remote = std::dynamic_pointer_cast<AppWindowRemoteModel>(entry);
    if (remote && remote->windowId == windowId && !remote->title.isEmpty()) return remote->title;
  }
  return QString();
}

}  // namespace

QCoro::Task<> RemoteDesktopVM::chatWithOther() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString chatId = _chatId();
  const QString key = interactChatKey(chatId);
  const std::shared_ptr<VNHost> record = host();
  const QString hostName = record ? record->name() : QString();
  const QString ownTitle = interactOwnWindowTitle(windowKeyCode);
  // First choice is the window's own title, then the host name, then the chat id, which is there
  // even without a host.
  const QString title = !ownTitle.isEmpty() ? ownTitle : !hostName.isEmpty() ? hostName : chatId;
  QCoro::Task<WindowDataList> reading = AppWindowManager::share().getMainWindowsData();
  const WindowDataList windows = co_await std::move(reading);
  // A chat that is already registered is brought to the front, so a second click opens no second
  // window.
  if (const std::optional<QString> windowId = interactRegisteredWindow(windows, key)) {
    co_await interactShowWindow(*windowId);
    co_return;
  }
  // The same test as in _chatId, so the fast code handed over is also the one in the window's key.
  const bool isFastCode = record && record->fcStateInfo.has_value();
  co_await interactOpenChatWindow(key, title, isFastCode, remoteId, isFastCode ? record->fastcode() : QString(),
                                  pluginType, std::nullopt);
}

QCoro::Task<> RemoteDesktopVM::_dealWithChatMsg(QString message) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString chatId = _chatId();
  const QString key = interactChatKey(chatId);
  const std::shared_ptr<VNHost> record = host();
  const QString hostName = record ? record->name() : QString();
  const QString title = !hostName.isEmpty() ? hostName : chatId;
  QCoro::Task<WindowDataList> reading = AppWindowManager::share().getMainWindowsData();
  const WindowDataList windows = co_await std::move(reading);
  // With a window registered, it is shown first and then sent the text. Otherwise the text becomes
  // the first entry of a new window.
  if (const std::optional<QString> windowId = interactRegisteredWindow(windows, key)) {
    co_await interactShowWindow(*windowId);
    try {
      co_await AppWindowManager::share().sendMessageToSub(u"masterReceiveChatMessage"_s, *windowId,
                                                          cborMap(u"chatMsg"_s, message));
    } catch (...) {
      VnLogger::error(u"[remote_desktop_vm_interact] [_dealWithChatMsg] "_s +
                      windowErrorText(std::current_exception()));
    }
    co_return;
  }
  UbwBadgeChatItemModel first;
  first.chatMessageType = SubChatMessageType::other;
  first.chatMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  first.chatMessageTimeStamp = vn::toolkit::nowMs();
  first.chatMessageContent = message;
  const bool isFastCode = record && record->fcStateInfo.has_value();
  co_await interactOpenChatWindow(key, title, isFastCode, remoteId, isFastCode ? record->fastcode() : QString(),
                                  pluginType, first);
}
