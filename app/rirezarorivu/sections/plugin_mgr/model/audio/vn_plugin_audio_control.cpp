#include "vn_plugin_audio_control.h"

#include "listener_managers.h"
#include "vn_core_link_control_session_interfaces.h"

VNPluginAudioControl::VNPluginAudioControl(std::shared_ptr<VNHost> host, PluginType type,
                                           std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginAudioControl::~VNPluginAudioControl() = default;

void VNPluginAudioControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _audioLib = std::make_unique<VNCoreLinkControlAudioInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginAudioControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNAudioListenerImpl>();
  ControlAudioListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

void VNPluginAudioControl::setMute(qint64 mute) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _audioLib) _audioLib->control_audio_set_mute(*pid, mute);
}

std::optional<qint64> VNPluginAudioControl::putEnablePlayout(quint32 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_audioLib) return std::nullopt;
  return _audioLib->control_audio_put_enable_playout(*pid, value);
}

std::optional<qint64> VNPluginAudioControl::putEnableCapture(quint32 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_audioLib) return std::nullopt;
  return _audioLib->control_audio_put_enable_capture(*pid, value);
}

std::optional<qint64> VNPluginAudioControl::putIsChat(quint32 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_audioLib) return std::nullopt;
  return _audioLib->control_audio_put_is_chat(*pid, value);
}
