#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "control_rdp_listener.h"
#include "vn_plugin_connector.h"

class VNCoreLinkControlRdpInterface;

// The RDP plug-in's event listener. The core may ask to connect before the RDP view model has
// registered itself, so a connect request waits for it up to 20 times 100 ms; the other events go
// to the view model, held weakly, or are dropped.
class VNRDPListenerImpl final : public ControlRdpListener, public std::enable_shared_from_this<VNRDPListenerImpl> {
 public:
  void setTarget(const std::shared_ptr<ControlRdpListener>& target) { _target = target; }

  // The view model once one lives, checking 20 times 100 ms apart on the time seam; null after.
  QCoro::Task<std::shared_ptr<ControlRdpListener>> waitForRdpListener();

  void ConnectRdp(const QString& connectInfo) override;
  void DisConnectRdp() override;
  void InjectSas() override;
  void EnableFullScreen() override;
  void OnConnectChannel(const QString& addr, bool result) override;

 private:
  std::weak_ptr<ControlRdpListener> _target;
};

// An RDP session to a host; the view model does the session's work on the listener's events.
class VNPluginRDPControl final : public VNPluginConnector {
 public:
  VNPluginRDPControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                     std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginRDPControl() override;

  // The RDP binding binds nothing the control calls, so it is made without the core library.
  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlRdpInterface* rdpLib() const { return _rdpLib.get(); }
  // Holds the RDP view model weakly (a later call replaces it); always true.
  bool setRDPEventListener(const std::shared_ptr<ControlRdpListener>& target);

 private:
  std::shared_ptr<VNRDPListenerImpl> _rdpListenerOwner() const;

  std::unique_ptr<VNCoreLinkControlRdpInterface> _rdpLib;
};
