#include "vn_plugin_usbip_control.h"

#include "listener_managers.h"
#include "model/usbip/vn_usbip_listener_impl.h"
#include "plugin_mgr_p.h"
#include "vn_core_link_control_usbip_async.h"
#include "vn_core_link_control_usbip_interface.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

VNPluginUsbipControl::VNPluginUsbipControl(std::shared_ptr<VNHost> host, PluginType type,
                                           std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginUsbipControl::~VNPluginUsbipControl() = default;

void VNPluginUsbipControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  try {
    _usbipAsync = std::make_unique<VNCoreLinkControlUsbipAsync>(library);
  } catch (...) {
    // Made again at the first unmap, where its failure reaches the caller.
    VnLogger::warning(u"[vn_plugin_usbip] [createInterfaceFromLib] no asynchronous binding: "_s +
                      vn::plugin_mgr::errorText(std::current_exception()));
  }
  _usbipLib = std::make_unique<VNCoreLinkControlUsbipInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginUsbipControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNUsbipListenerImpl>();
  ControlUsbipListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

VNCoreLinkControlUsbipAsync& VNPluginUsbipControl::usbipAsyncLib() {
  if (!_usbipAsync) _usbipAsync = std::make_unique<VNCoreLinkControlUsbipAsync>();
  return *_usbipAsync;
}

std::shared_ptr<VNUsbipListenerImpl> VNPluginUsbipControl::_usbipListenerOwner() const {
  return std::dynamic_pointer_cast<VNUsbipListenerImpl>(pluginListener);
}

bool VNPluginUsbipControl::setUsbipEventListener(const std::shared_ptr<ControlUsbipListener>& target) {
  if (const auto listener = _usbipListenerOwner()) listener->setTarget(target);
  return true;
}

void VNPluginUsbipControl::mapDevice(const UsbipDevice& device, bool reconnect) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_usbipLib) return;
  const QString json = QString::fromUtf8(device.toJsonText());
  _usbipLib->control_usbip_map_device(*pid, json, reconnect);
}

QCoro::Task<bool> VNPluginUsbipControl::unmapDevice(QString busId) {
  const std::shared_ptr<VNPluginConnector> self = shared_from_this();
  const std::optional<qint64> pid = _pluginId();
  if (!pid) co_return false;
  // The binding owns the bus id's native copy until the answer is known, on every path.
  const ControlUsbipUnmapResult result = co_await usbipAsyncLib().control_usbip_unmap_device_async(*pid, busId);
  co_return result.code == 0;
}

void VNPluginUsbipControl::setSpeedLimit(bool enable, qint64 limit) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _usbipLib) _usbipLib->control_usbip_set_speed_limit(*pid, enable ? 1 : 0, limit);
}
