// What a remote-desktop view model hears from the rest of the system: window messages of the main
// window and the other session windows, connector events that the session window passes on, and
// the release of the session when its window closes.
#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_sub_windows_listener_manager.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multi_window.h"
#include "rd_session_window_receivers.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "safe_cast.h"
#include "sub_window_utils.h"
#include "tab_visibility_notifier.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_window_info.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The platform's connectivity kinds, in their order.
const QStringList& messageConnectivityKinds() {
  static const QStringList kinds{u"bluetooth"_s, u"wifi"_s, u"ethernet"_s, u"mobile"_s,
                                 u"none"_s,      u"vpn"_s,  u"other"_s};
  return kinds;
}

QString messageKindOf(const QVariant& value) {
  const QString kind = value.toString();
  if (!messageConnectivityKinds().contains(kind)) {
    throw vn::toolkit::WindowAnswerError(u"unknown connectivity kind: "_s + kind);
  }
  return kind;
}

// The voice answers of the core, by their place in the voice-type enumeration.
constexpr qint64 kVoiceAccepted = 1;
constexpr qint64 kVoiceReject = 4;
constexpr qint64 kVoiceCancel = 6;
constexpr qint64 kVoiceConnectFailed = 7;
constexpr qint64 kVoiceTimeout = 10;
// Status indices of the permission and voice notices.
constexpr qint64 kStatusWaiting = 0;
constexpr qint64 kStatusRequest = 4;

// An event callback that reaches the view model only while it lives and is not disposed; a
// disposed one answers nothing, which gives the sender the event's default.
using MessageHandler = QCoro::Task<QVariant> (*)(std::shared_ptr<RemoteDesktopVM>, QVariant);

PluginEventCallback messageWeakCallback(const std::shared_ptr<RemoteDesktopVM>& viewModel, MessageHandler handler) {
  std::weak_ptr<RemoteDesktopVM> weak = viewModel;
  return [weak, handler](QVariant data) -> QCoro::Task<QVariant> {
    return [](std::weak_ptr<RemoteDesktopVM> target, MessageHandler body, QVariant value) -> QCoro::Task<QVariant> {
      const auto self = target.lock();
      if (!self || self->isDisposed) co_return QVariant();
      QCoro::Task<QVariant> running = body(self, std::move(value));
      co_return co_await std::move(running);
    }(weak, handler, std::move(data));
  };
}

QCoro::Task<QVariant> messageKmPermission(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  QCoro::Task<QVariant> running = self->_onKmPermissionChange(std::move(data));
  co_return co_await std::move(running);
}

QCoro::Task<QVariant> messageVoice(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  QCoro::Task<QVariant> running = self->_onVoiceSelfStartChange(std::move(data));
  co_return co_await std::move(running);
}

QCoro::Task<QVariant> messageChat(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  const auto connector = self->_interface();
  if (!connector) co_return false;
  co_return connector->_sendChatMessage(data.toString());
}

QCoro::Task<QVariant> messageSplitScreenClose(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  // The window message's sender, read before the first wait.
  const qint64 sender = currentWindowMessageSender();
  QCoro::Task<QVariant> closing =
      RemoteDesktopVMServices::instance().menuAction(*self, u"onSplitScreenCloseNotify"_s, QVariantList{data, sender});
  co_await std::move(closing);
  co_return QVariant();
}

QCoro::Task<QVariant> messageTabletGamepad(std::shared_ptr<RemoteDesktopVM> self, QVariant) {
  co_await self->_loadMainWindowMappingStatus();
  co_return true;
}

QCoro::Task<QVariant> messageStartSeamless(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  co_return self->_runStartSeamlessMode(data.toMap());
}

QCoro::Task<QVariant> messageQuitSeamless(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  co_return self->_runTaskBarQuitSeamlessMode(data.toMap());
}

QCoro::Task<QVariant> messageRelease(std::shared_ptr<RemoteDesktopVM> self, QVariant data) {
  QCoro::Task<> releasing = self->_runReleaseResource(std::move(data));
  co_await std::move(releasing);
  co_return QVariant();
}

QCoro::Task<QVariant> messageWindowOnSize(std::shared_ptr<RemoteDesktopVM> self, QVariant) {
  QCoro::Task<> saving = self->_onSize();
  co_await std::move(saving);
  co_return QVariant();
}

// The split-screen notice of the window goes to the newest registration of the engine.
QCoro::Task<QCborValue> messageSplitScreenNotify(std::weak_ptr<RemoteDesktopVM> weak, QCborMap payload) {
  const auto self = weak.lock();
  if (!self || self->isDisposed) co_return QCborValue(QCborValue::Null);
  const qint64 sender = currentWindowMessageSender();
  QCoro::Task<QVariant> handling = RemoteDesktopVMServices::instance().menuAction(
      *self, u"runMethodSplitScreenEvent"_s, QVariantList{payload.toVariantMap(), sender});
  const QVariant answer = co_await std::move(handling);
  co_return QCborValue::fromVariant(answer);
}

}  // namespace

void RemoteDesktopVM::_receiveWindowMessage() {
  _debugLog(u"desktop _receiveWindowMessage init"_s);
  VNPluginMgr& manager = VNPluginMgr::share();
  const std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  manager.onEventCallback(u"kDesktopConnectGroupKMPermissionChange"_s, messageWeakCallback(self, messageKmPermission),
                          pluginType, remoteId);
  manager.onEventCallback(u"kAppDesktopVoiceSelfStartChange"_s, messageWeakCallback(self, messageVoice), pluginType,
                          remoteId);
  manager.onEventCallback(u"masterWantChat"_s, messageWeakCallback(self, messageChat), pluginType, remoteId);
  manager.onEventCallback(u"splitScreenCloseNotify"_s, messageWeakCallback(self, messageSplitScreenClose), pluginType,
                          remoteId);
}

void RemoteDesktopVM::_initWindowListener() {
  try {
    const std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
    // The main window's account and network notices reach every view model of the engine.
    RdSessionWindowReceivers::attach(self);
    VNPluginMgr& manager = VNPluginMgr::share();
    manager.onEventCallback(u"refreshTabletGamepadSetting"_s, messageWeakCallback(self, messageTabletGamepad),
                            pluginType, remoteId);
    manager.onEventCallback(u"SyncReleaseResource"_s, messageWeakCallback(self, messageRelease), pluginType, remoteId);
    manager.onEventCallback(u"taskStartSeamlessMode"_s, messageWeakCallback(self, messageStartSeamless), pluginType,
                            remoteId);
    manager.onEventCallback(u"taskBarQuitSeamlessModel"_s, messageWeakCallback(self, messageQuitSeamless), pluginType,
                            remoteId);
    manager.onEventCallback(u"RemotePluginWindowOnSize"_s, messageWeakCallback(self, messageWindowOnSize), pluginType,
                            remoteId);
    AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
    table.removeMethodListener(u"splitScreenNotify"_s);
    std::weak_ptr<RemoteDesktopVM> weak = self;
    table.addMethodListener(u"splitScreenNotify"_s,
                            [weak](QCborMap payload) { return messageSplitScreenNotify(weak, std::move(payload)); });
    if (isSplitScreenWindow) {
      QCoro::Task<> notifying = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
        co_await vm->notifySplitScreenReady();
      }(self);
    }
  } catch (...) {
    VnLogger::error(u"[remote_desktop_vm] [_initWindowListener] "_s + rd_vm_text::errorText(std::current_exception()));
  }
}

QCoro::Task<> RemoteDesktopVM::notifySplitScreenReady() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString mainWindow =
      SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(windowKeyCode).value_or(QString());
  if (mainWindow.isEmpty()) co_return;
  QVariantMap payload{{u"eventType"_s, u"splitScreenEventReady"_s}, {u"channelId"_s, channelId}};
  QCoro::Task<QVariant> sending =
      RemoteDesktopVMServices::instance().sendMessageToWindow(u"splitScreenNotify"_s, mainWindow, payload);
  co_await std::move(sending);
}

void RemoteDesktopVM::_runMethodNetworkChangedEvents(const QVariantMap& payload) {
  const QString now = messageKindOf(payload.value(u"result"_s));
  const QString before = messageKindOf(payload.value(u"bresult"_s));
  if (now == u"none"_s) {
    VnLogger::info(u"[network] changed to none"_s);
    VNPluginMgr::share().networkDown(remoteId);
    return;
  }
  VnLogger::info(u"[network] changed "_s + before + u" to "_s + now);
  if (before == u"none"_s) VNPluginMgr::share().networkUp(remoteId);
}

QCoro::Task<> RemoteDesktopVM::_runMethodUpdateServiceEvents(QVariantMap payload) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  QCoro::Task<QVariant> mainInfo = services.sendMessageToMain(u"getMainInfo"_s);
  co_await std::move(mainInfo);
  QCoro::Task<> loading = _loadCloudRecordStatus();
  co_await std::move(loading);
  QCoro::Task<> applying = _applyCloudRecordRememberSwitch();
  co_await std::move(applying);
  VNWindowInfo& info = VNWindowInfo::share();
  info.name = payload.value(u"name"_s).toString();
  info.clientId = payload.value(u"clientId"_s).toString();
  info.userId = payload.value(u"userId"_s).toString();
  info.localFastcode = payload.value(u"localFastcode"_s).toString();
  if (!isDisposed) services.buildRdMenuList(*this);
}

QCoro::Task<QVariant> RemoteDesktopVM::_onKmPermissionChange(QVariant data) {
  const QVariantMap map = data.toMap();
  qint64 kind = SafeCast::toInt(map.value(u"enumIndex"_s), 0);
  if (kind < 0 || kind > 2) kind = 0;
  const bool granted = SafeCast::toInt(map.value(u"boolValue"_s), 0) == 1;
  const auto connector = _interface();
  if (!granted) {
    if (kind == 0) {
      if (connector) connector->setOperateRemoteMouse(true);
      _isMkPermissionWaitingShow = false;
    } else if (kind == 1) {
      if (connector) connector->setSyncClipboardText(true);
      _isClipboardPermissionWaitingShow = false;
    } else {
      if (connector) connector->setClipboardFileTransfer(true);
      _isFilePermissionWaitingShow = false;
    }
  }
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  co_return QVariant();
}

QCoro::Task<QVariant> RemoteDesktopVM::_onVoiceSelfStartChange(QVariant data) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QVariantMap map = data.toMap();
  const qint64 status = SafeCast::toInt(map.value(u"enumIndex"_s), -1);
  const qint64 answer = SafeCast::toInt(map.value(u"boolValue"_s), -1);
  std::optional<qint64> code;
  if (status == kStatusWaiting) {
    code = kVoiceCancel;
  } else if (status == kStatusRequest) {
    if (answer == kVoiceAccepted) {
      const bool accepted = co_await acceptVoice();
      code = accepted ? kVoiceAccepted : kVoiceConnectFailed;
    } else if (answer == kVoiceReject) {
      code = kVoiceReject;
    } else if (answer == kVoiceTimeout) {
      code = kVoiceTimeout;
    }
  }
  if (code) {
    if (const auto connector = _interface()) connector->_sendTwoWayAudioMessage(*code);
  }
  co_return QVariant();
}

QCoro::Task<> RemoteDesktopVM::_runReleaseResource(QVariant) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString tag = u"[remote_desktop_vm] [_runReleaseResource] "_s;
  VnLogger::info(tag + u"entry releasing resources(remoteid:"_s + remoteId + u", plugintype:"_s + toString(pluginType) +
                 u")"_s);
  const auto record = host();
  stopUsbipMonitor();
  if (propertyData.isUsbMapping) {
    QCoro::Task<> stopping = services.stopUsbipPlugin(record ? record->remoteId() : QString());
    co_await std::move(stopping);
    propertyData.isUsbMapping = false;
  }
  if (isSplitScreenWindow && channelId > 0) {
    enableSubDisplayChannel(channelId, false, false);
    co_await releaseTexture();
    co_return;
  }
  QCoro::Task<> closingAi = closeAiAndCloudRecord();
  co_await std::move(closingAi);
  if (isRecording) {
    QCoro::Task<QVariant> closingRecord = services.menuAction(*this, u"closeRecord"_s, {});
    co_await std::move(closingRecord);
  }
  QCoro::Task<QVariant> rememberSwitch =
      services.menuAction(*this, u"saveCloudRecordRememberSwitch"_s, QVariantList{remoteId});
  co_await std::move(rememberSwitch);
  if (wasPlayOtherVoice) co_await stopVoicePlugin();
  VNPluginMgr::share().removeWeakListener(self, pluginType, remoteId);
  QCoro::Task<QVariant> diagnosisNetwork = services.menuAction(*this, u"stopDiagnosisNetworkTimer"_s, {});
  co_await std::move(diagnosisNetwork);
  if (propertyData.isFolderShare) {
    QCoro::Task<QVariant> folderShare = services.menuAction(*this, u"releaseFoldShare"_s, {});
    co_await std::move(folderShare);
  }
  co_await releaseTexture();
  if (isSeamlessRunning) stopSeamless();

  VnLogger::info(tag + u"will call closeRemoteOtherSubWindow"_s);
  services.closeRemoteOtherSubWindow(remoteId);

  VnLogger::info(tag + u"will call closeDiagnosisTimer"_s);
  stopDiagnosisTimer();
  VNPluginMgr::share().disconnect(PluginType::auxchannel, remoteId);
  const QString fastCode = record ? record->fastcode() : QString();
  const QString hostId = record ? record->remoteId() : QString();
  QCoro::Task<> telling = services.pluginDidDisconnected(fastCode, isFastCodeControl(), pluginType, hostId);
  co_await std::move(telling);

  VnLogger::info(tag + u"will call savePropertyData"_s);
  co_await _savePropertyData();

  VnLogger::info(tag + u"will call closeSplitScreenWindows"_s);
  QCoro::Task<QVariant> splitWindows = services.menuAction(*this, u"closeSplitScreenWindows"_s, QVariantList{true});
  co_await std::move(splitWindows);

  VnLogger::info(tag + u"will call menuQuit"_s);
  QCoro::Task<QVariant> quitting = services.menuAction(*this, u"menuQuit"_s, {});
  co_await std::move(quitting);
  VnLogger::info(tag + u"leave"_s);
}
