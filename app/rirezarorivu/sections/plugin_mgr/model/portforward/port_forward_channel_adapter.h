#pragma once

#include <memory>

#include "port_forward_channel_control.h"

class VNPluginPortForwardControl;

// A host's port-forward connector as the port-forward rules, page and tool-server requests see
// it. Holds the connector while the caller holds the adapter.
class PortForwardChannelAdapter final : public PortForwardChannelControl {
 public:
  explicit PortForwardChannelAdapter(std::shared_ptr<VNPluginPortForwardControl> control);
  ~PortForwardChannelAdapter() override;

  qint64 newChannelPortForward(const QString& localPort, const QString& target) override;
  QString getChannelAddress(qint64 channelId) override;
  void delChannelPortForward(qint64 channelId) override;
  double getSendSpeed(const QString& target) override;
  double getRecvSpeed(const QString& target) override;
  double getTotalSendData() override;
  double getTotalRecvData() override;

  // PortForwardManager's lookup of this engine's feature manager.
  static void install();

 private:
  std::shared_ptr<VNPluginPortForwardControl> _control;
};
