#pragma once

#include <memory>

#include "vn_plugin_connector.h"

class ControlCMDListener;
class VNCMDListenerImpl;
class VNCoreLinkControlCMDInterface;

// The remote console of a host. Every operation is false without a plug-in id or without the
// console interface, and otherwise true exactly when the core returns 0.
class VNPluginCMDControl final : public VNPluginConnector {
 public:
  VNPluginCMDControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                     std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginCMDControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlCMDInterface* cmdLib() const { return _cmdLib.get(); }
  // Holds the console view model weakly (a later call replaces it); always true.
  bool setCmdEventListener(const std::shared_ptr<ControlCMDListener>& target);

  bool allowHookMode();
  // The core's buffer is always 120 by 9999, the only size the console window asks for.
  bool changeScreenSize(qint64 width, qint64 height);
  bool sendString(const QString& text);
  bool sendKeyString(int character);
  bool sendChar(int character);

 private:
  std::shared_ptr<VNCMDListenerImpl> _cmdListenerOwner() const;

  std::unique_ptr<VNCoreLinkControlCMDInterface> _cmdLib;
};
