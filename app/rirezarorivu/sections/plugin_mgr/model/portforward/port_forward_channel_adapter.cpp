#include "port_forward_channel_adapter.h"

#include "port_forward_manager.h"
#include "vn_plugin_mgr.h"
#include "model/portforward/vn_plugin_port_forward_control.h"

PortForwardChannelAdapter::PortForwardChannelAdapter(std::shared_ptr<VNPluginPortForwardControl> control)
    : _control(std::move(control)) {}

PortForwardChannelAdapter::~PortForwardChannelAdapter() = default;

qint64 PortForwardChannelAdapter::newChannelPortForward(const QString& localPort, const QString& target) {
  return _control->newChannelPortForward(localPort, target);
}

QString PortForwardChannelAdapter::getChannelAddress(qint64 channelId) { return _control->getChannelAddress(channelId); }

void PortForwardChannelAdapter::delChannelPortForward(qint64 channelId) { _control->delChannelPortForward(channelId); }

double PortForwardChannelAdapter::getSendSpeed(const QString& target) { return _control->getSendSpeed(target); }

double PortForwardChannelAdapter::getRecvSpeed(const QString& target) { return _control->getRecvSpeed(target); }

double PortForwardChannelAdapter::getTotalSendData() { return VNPluginPortForwardControl::getTotalSendData(); }

double PortForwardChannelAdapter::getTotalRecvData() { return VNPluginPortForwardControl::getTotalRecvData(); }

void PortForwardChannelAdapter::install() {
  PortForwardManager::setControlLookup([](const QString& remoteId) -> std::shared_ptr<PortForwardChannelControl> {
    std::shared_ptr<VNPluginPortForwardControl> control = VNPluginMgr::share().portForwardInterface(remoteId);
    if (!control) return nullptr;
    return std::make_shared<PortForwardChannelAdapter>(std::move(control));
  });
}
