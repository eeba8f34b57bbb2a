// The remote's sound and the voice call of a session, over the sound features of the core.
#include "app_localizations.h"
#include "l10n.h"
#include "remote_audio_vm.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_logger.h"
#include "model/desktop/vn_plugin_desktop_connector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool interactIsRemoteSound(PluginType type) { return type == PluginType::audio || type == PluginType::audioV1; }

}  // namespace

int RemoteDesktopVM::_connectVoicePlugin(PluginType type, VoicePluginOptions options) {
  if (!options.isConnect) {
    if (!isVoiceOn && !isPlayOtherVoice) return -1;
    if (interactIsRemoteSound(type)) {
      // The connection stays open, so turning the sound on again only unmutes it.
      if (options.mute && voiceAudioVM) voiceAudioVM->setMute(*options.mute);
      if (options.mute.value_or(0) != 0) isPlayOtherVoice = false;
    } else {
      VNPluginMgr::share().disconnect(type, remoteId);
    }
    return 0;
  }
  if (interactIsRemoteSound(type) && voiceAudioVM) {
    voiceAudioVM->setMute(0);
    isPlayOtherVoice = true;
    return 1;
  }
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
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  [](std::weak_ptr<RemoteDesktopVM> weak, std::shared_ptr<VNHost> host, PluginType type,
     PluginConnectOptions connectOptions, VoicePluginOptions options) -> QCoro::Task<> {
    int result = -1;
    try {
      QCoro::Task<int> connecting = VNPluginMgr::share().connect(host, type, std::move(connectOptions));
      result = co_await std::move(connecting);
    } catch (...) {
      VnLogger::error(u"[remote_desktop_vm_interact] [_connectVoicePlugin] connect failed"_s);
    }
    const auto vm = weak.lock();
    if (!vm || vm->isDisposed || result < 0) co_return;
    vm->voiceAudioVM = RemoteAudioVM::create(vm->remoteId, type);
    vm->voiceAudioVM->putIsChat(options.isChat);
    vm->voiceAudioVM->putEnableCapture(options.enableCapture);
    vm->voiceAudioVM->putEnablePlayout(options.enablePlayout);
    if (options.mute) vm->voiceAudioVM->setMute(*options.mute);
    if (interactIsRemoteSound(type)) vm->isPlayOtherVoice = true;
  }(weak, connectorHost, type, std::move(connectOptions), options);
  return 0;
}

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
