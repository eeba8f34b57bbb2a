#pragma once

#include <memory>
#include <optional>

#include "control_ssh_listener.h"
#include "vn_plugin_connector.h"

class VNCoreLinkControlSSHInterface;

// The SSH plug-in's event listener: console traces, then the event to the SSH view model, held
// weakly; dropped when no view model lives.
class VNSSHListenerImpl final : public ControlSSHListener {
 public:
  void setTarget(const std::shared_ptr<ControlSSHListener>& target) { _target = target; }

  void onPluginConnected(const QString& address) override;
  void onPluginDisconnected() override;
  void onNotifyEvent(int errorCode, const QString& errorMsg) override;

 private:
  std::weak_ptr<ControlSSHListener> _target;
};

// The SSH tunnel to a host; the terminal connects its SSH client to the tunnel's local address.
class VNPluginSSHControl final : public VNPluginConnector {
 public:
  VNPluginSSHControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                     std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginSSHControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlSSHInterface* sshLib() const { return _sshLib.get(); }
  // Holds the SSH view model weakly (a later call replaces it); always true.
  bool setSSHEventListener(const std::shared_ptr<ControlSSHListener>& target);

  // The tunnel's local address; none without a plug-in id, interface or address.
  std::optional<QString> getRemoteAddress();

 private:
  std::shared_ptr<VNSSHListenerImpl> _sshListenerOwner() const;

  std::unique_ptr<VNCoreLinkControlSSHInterface> _sshLib;
};
