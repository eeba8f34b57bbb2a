#include "vn_plugin_port_forward_control.h"

#include "listener_managers.h"
#include "vn_core_link_control_session_interfaces.h"

namespace {

constexpr double kBytesPerKb = 1024.0;

double totalKb(const QHash<QString, qint64>& readings) {
  qint64 sum = 0;
  for (const qint64 reading : readings) sum += reading;
  return double(sum) / kBytesPerKb;
}

}  // namespace

VNPluginPortForwardControl::VNPluginPortForwardControl(std::shared_ptr<VNHost> host, PluginType type,
                                                       std::shared_ptr<ConnectorWrapper> wrapper,
                                                       std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginPortForwardControl::~VNPluginPortForwardControl() = default;

void VNPluginPortForwardControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _libInterface = std::make_unique<VNCoreLinkControlPortForwardInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginPortForwardControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNPortForwardListenerImpl>();
  ControlPortForwardListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

QHash<QString, qint64>& VNPluginPortForwardControl::sendDataMaps() {
  static QHash<QString, qint64> readings;
  return readings;
}

QHash<QString, qint64>& VNPluginPortForwardControl::recvDataMaps() {
  static QHash<QString, qint64> readings;
  return readings;
}

void VNPluginPortForwardControl::_resetDataMapsForTest() {
  sendDataMaps().clear();
  recvDataMaps().clear();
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

void VNPluginPortForwardControl::delChannelPortForward(qint64 channelId) {
  const std::optional<qint64> id = _pluginId();
  if (id && _libInterface) _libInterface->control_portforward_deletechannel(*id, channelId);
}

double VNPluginPortForwardControl::speed(const QString& target, bool send) {
  QHash<QString, qint64>& readings = send ? sendDataMaps() : recvDataMaps();
  if (send && !readings.contains(target)) readings.insert(target, 0);
  const std::optional<qint64> id = _pluginId();
  if (!id) return 0;
  // Each speed reads the core counter of the opposite name: the core counts from the remote side.
  qint64 current = 0;
  if (_libInterface) {
    current = send ? _libInterface->control_portforward_getchannelrecvdata(*id, target)
                   : _libInterface->control_portforward_getchannelsenddata(*id, target);
  }
  if (current == 0) return 0;
  const qint64 previous = readings.value(target, 0);
  readings.insert(target, current);
  const qint64 moved = current - previous;
  return moved < 0 ? 0 : double(moved) / kBytesPerKb;
}

double VNPluginPortForwardControl::getSendSpeed(const QString& target) { return speed(target, true); }

double VNPluginPortForwardControl::getRecvSpeed(const QString& target) { return speed(target, false); }

double VNPluginPortForwardControl::getTotalSendData() { return totalKb(sendDataMaps()); }

double VNPluginPortForwardControl::getTotalRecvData() { return totalKb(recvDataMaps()); }
