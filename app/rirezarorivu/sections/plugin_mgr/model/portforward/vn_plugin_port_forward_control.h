#pragma once

#include <memory>

#include "vn_plugin_connector.h"

class VNCoreLinkControlPortForwardInterface;

// Port forwarding to a host: forwarding channels from local ports to targets on the remote side.
class VNPluginPortForwardControl final : public VNPluginConnector {
 public:
  VNPluginPortForwardControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                             std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginPortForwardControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  // A new channel from `localPort` (0 when empty or no number) to `target`; its id, 0 on failure.
  qint64 newChannelPortForward(const QString& localPort, const QString& target) override;
  // The channel's local listen address ("address:port"); "" when the core gives none.
  QString getChannelAddress(qint64 channelId) override;

 private:
  std::unique_ptr<VNCoreLinkControlPortForwardInterface> _libInterface;
};
