#include "vn_plugin_port_forward_control.h"

#include "vn_core_link_control_session_interfaces.h"

VNPluginPortForwardControl::VNPluginPortForwardControl(std::shared_ptr<VNHost> host, PluginType type,
                                                       std::shared_ptr<ConnectorWrapper> wrapper,
                                                       std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginPortForwardControl::~VNPluginPortForwardControl() = default;

void VNPluginPortForwardControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _libInterface = std::make_unique<VNCoreLinkControlPortForwardInterface>(library);
}

qint64 VNPluginPortForwardControl::newChannelPortForward(const QString& localPort, const QString& target) {
  const std::optional<qint64> id = _pluginId();
  if (!id || !_libInterface) return 0;
  bool ok = false;
  const qint64 port = localPort.toLongLong(&ok);
  const qint64 channel = _libInterface->control_portforward_newchannel(*id, target, ok ? port : 0);
  return channel > 0 ? channel : 0;
}

QString VNPluginPortForwardControl::getChannelAddress(qint64 channelId) {
  const std::optional<qint64> id = _pluginId();
  if (!id || !_libInterface) return {};
  return _libInterface->control_portforward_getchanneladdress(*id, channelId);
}
