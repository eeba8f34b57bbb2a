#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <utility>

#include "forward_event.h"
#include "port_forward_channel_control.h"
#include "port_forward_rule.h"

class UIEventCompleter;
class VNCoreLinkControlPortForwardInterface;
struct VNUIEvent;

// The same operations on the core's bindings, for one plug-in id.
class CorePortForwardChannelControl final : public PortForwardChannelControl {
 public:
  CorePortForwardChannelControl(std::shared_ptr<VNCoreLinkControlPortForwardInterface> core, qint64 pluginId)
      : _core(std::move(core)), _pluginId(pluginId) {}

  qint64 newChannelPortForward(const QString& localPort, const QString& target) override;
  QString getChannelAddress(qint64 channelId) override;
  void delChannelPortForward(qint64 channelId) override;

 private:
  std::shared_ptr<VNCoreLinkControlPortForwardInterface> _core;
  qint64 _pluginId;
};

// What the tool server's port-forward commands use of a session's port-forward view model.
class PortForwardRequestVM {
 public:
  virtual ~PortForwardRequestVM() = default;
  virtual QString remoteId() const = 0;
  // nullptr while the host has no port-forward connection.
  virtual PortForwardChannelControl* portForwardControl() = 0;
  // The page shows these rules.
  virtual void setRules(QList<PortForwardRule> rules) = 0;

  // The channels opened for the tool server, by the caller's channel id, oldest first.
  QList<std::pair<QString, PortForwardRuleExt>> channelMap;
};

// The tool server's port-forward commands in a session window ("RemotePortForwardCommand" puts
// them on the window's UI event bus under "port_forward").
class ExtensionHttpRequestOnPortForwardVM final {
 public:
  ExtensionHttpRequestOnPortForwardVM() = delete;

  // Acts on remote_port_forward events only (others are left unanswered): completes with the
  // opened channels or fails with the error.
  static void handleRequest(PortForwardRequestVM& vm, const VNUIEvent& event,
                            const std::shared_ptr<UIEventCompleter>& completer);
  // Opens the event's channels, replacing those of the same ids; [{"channel_id", "local_address"}]
  // of those the core opened. Throws std::invalid_argument for a malformed payload.
  static QCborArray _executePortForward(PortForwardRequestVM& vm, const ForwardEvent& event);
  // Subscribes `vm` to the window's bus for "port_forward" events; the handle for UIEventBus::off.
  static int listen(PortForwardRequestVM& vm);
};
