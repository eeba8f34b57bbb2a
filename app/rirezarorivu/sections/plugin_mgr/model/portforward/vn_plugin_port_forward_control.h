#pragma once

#include <QtCore/QHash>

#include <memory>

#include "control_unrouted_listeners.h"
#include "vn_plugin_connector.h"

class VNCoreLinkControlPortForwardInterface;

// Port forwarding gets no events from the core; its listener is registered like the others.
class VNPortForwardListenerImpl final : public ControlPortForwardListener {};

// Port forwarding to a host: forwarding channels from local ports to targets on the remote side,
// with per-channel speeds read from the core's byte counters.
class VNPluginPortForwardControl final : public VNPluginConnector {
 public:
  VNPluginPortForwardControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                             std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginPortForwardControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlPortForwardInterface* portForwardLib() const { return _libInterface.get(); }
  // Nothing is kept: port forwarding has no events. Always true.
  bool setPortForwardEventListener(const std::shared_ptr<void>& viewModel) {
    Q_UNUSED(viewModel)
    return true;
  }

  // A new channel from `localPort` (0 when empty or no number) to `target`; its id, 0 on failure.
  qint64 newChannelPortForward(const QString& localPort, const QString& target) override;
  // The channel's local listen address ("address:port"); "" when the core gives none.
  QString getChannelAddress(qint64 channelId) override;
  void delChannelPortForward(qint64 channelId);
  // KB moved since the previous reading of the channel `target` ("host:port"); 0 for a reading
  // of 0 (the last reading is kept) and when the counter fell.
  double getSendSpeed(const QString& target);
  double getRecvSpeed(const QString& target);
  // KB of the last readings of every target this engine read, deleted channels included.
  static double getTotalSendData();
  static double getTotalRecvData();

  // The engine's last readings by channel target, shared by all port-forward connectors and
  // never emptied.
  static QHash<QString, qint64>& sendDataMaps();
  static QHash<QString, qint64>& recvDataMaps();
  // Empties both maps, as a fresh engine starts them (tests).
  static void _resetDataMapsForTest();

 private:
  double speed(const QString& target, bool send);

  std::unique_ptr<VNCoreLinkControlPortForwardInterface> _libInterface;
};
