#pragma once

#include <memory>
#include <optional>

#include "control_unrouted_listeners.h"
#include "vn_plugin_connector.h"

class VNCoreLinkControlAudioInterface;

// The sound feature gets no events from the core; its listener is registered like the others.
class VNAudioListenerImpl final : public ControlAudioListener {};

// The sound of a session: speaker, microphone, chat and the older sound channel. The values are
// the core's and pass unchanged.
class VNPluginAudioControl final : public VNPluginConnector {
 public:
  VNPluginAudioControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                       std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginAudioControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlAudioInterface* audioLib() const { return _audioLib.get(); }
  // Nothing is kept: the sound feature has no events. Always true.
  bool setAudioEventListener(const std::shared_ptr<void>& viewModel) {
    Q_UNUSED(viewModel)
    return true;
  }

  void setMute(qint64 mute);
  // 0 without a plug-in id, none without the interface, else the core's result.
  std::optional<qint64> putEnablePlayout(quint32 value);
  std::optional<qint64> putEnableCapture(quint32 value);
  std::optional<qint64> putIsChat(quint32 value);

 private:
  std::unique_ptr<VNCoreLinkControlAudioInterface> _audioLib;
};
