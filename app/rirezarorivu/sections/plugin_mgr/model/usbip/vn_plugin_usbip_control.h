#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "usbip_device.h"
#include "vn_plugin_connector.h"

class ControlUsbipListener;
class VNCoreLinkControlUsbipAsync;
class VNCoreLinkControlUsbipInterface;
class VNUsbipListenerImpl;

// USB over IP with a host: maps remote USB devices to this PC. Mapping and the speed limit go
// through the synchronous binding; unmapping waits for the core's later answer.
class VNPluginUsbipControl final : public VNPluginConnector {
 public:
  VNPluginUsbipControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                       std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginUsbipControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlUsbipInterface* usbipLib() const { return _usbipLib.get(); }
  // The kept asynchronous binding; made over the core library by name when there is none yet
  // (which throws when the core cannot serve it).
  VNCoreLinkControlUsbipAsync& usbipAsyncLib();
  // Holds the USB view model weakly (a later call replaces it); always true.
  bool setUsbipEventListener(const std::shared_ptr<ControlUsbipListener>& target);

  // Nothing without a plug-in id or interface; the outcome arrives as device-status events.
  void mapDevice(const UsbipDevice& device, bool reconnect);
  // False without a plug-in id; true when the core answered 0. A request the core would not start
  // fails with its error.
  QCoro::Task<bool> unmapDevice(QString busId);
  void setSpeedLimit(bool enable, qint64 limit);

 private:
  std::shared_ptr<VNUsbipListenerImpl> _usbipListenerOwner() const;

  std::unique_ptr<VNCoreLinkControlUsbipAsync> _usbipAsync;
  std::unique_ptr<VNCoreLinkControlUsbipInterface> _usbipLib;
};
