/*
 * Hands one session's sound switches to the audio connector, which is looked up in the plug-in
 * manager anew at each call, so a connector created later is reached without any rebinding.
 */
#include "remote_audio_vm.h"

#include "model/audio/vn_plugin_audio_control.h"

std::shared_ptr<RemoteAudioVM> RemoteAudioVM::create(const QString& remoteId, PluginType type) {
  // Registration needs a shared pointer that already owns the object, so it happens here and not
  // in the constructor.
  std::shared_ptr<RemoteAudioVM> vm(new RemoteAudioVM(remoteId, type));
  VNPluginMgr& manager = VNPluginMgr::share();
  manager.addWeakListener(vm, type, remoteId);
  if (manager.state(type, remoteId) == PluginState::success) {
    if (auto audio = manager.audioInterface(remoteId)) audio->setAudioEventListener(vm);
  }
  return vm;
}

RemoteAudioVM::RemoteAudioVM(QString remoteId, PluginType type) : _remoteId(std::move(remoteId)), _type(type) {}

void RemoteAudioVM::setMute(qint64 mute) {
  if (auto audio = VNPluginMgr::share().audioInterface(_remoteId)) audio->setMute(mute);
}

void RemoteAudioVM::putEnablePlayout(quint32 value) {
  if (auto audio = VNPluginMgr::share().audioInterface(_remoteId)) audio->putEnablePlayout(value);
}

void RemoteAudioVM::putEnableCapture(quint32 value) {
  if (auto audio = VNPluginMgr::share().audioInterface(_remoteId)) audio->putEnableCapture(value);
}

void RemoteAudioVM::putIsChat(quint32 value) {
  if (auto audio = VNPluginMgr::share().audioInterface(_remoteId)) audio->putIsChat(value);
}

// State and error are dropped: a receiver of changed() has to ask the manager for the current
// state.
void RemoteAudioVM::pluginMgrStateModify(PluginState, const std::optional<PluginError>&) { Q_EMIT changed(); }
