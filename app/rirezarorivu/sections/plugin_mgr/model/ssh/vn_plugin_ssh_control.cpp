#include "vn_plugin_ssh_control.h"

#include "console_print.h"
#include "listener_managers.h"
#include "vn_core_link_control_cmd_interface.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::consolePrint;

void VNSSHListenerImpl::onPluginConnected(const QString& address) {
  consolePrint(u"onPluginConnected"_s + address);
  if (const auto vm = _target.lock()) vm->onPluginConnected(address);
}

void VNSSHListenerImpl::onPluginDisconnected() {
  consolePrint(u"onPluginDisconnected"_s);
  if (const auto vm = _target.lock()) vm->onPluginDisconnected();
}

void VNSSHListenerImpl::onNotifyEvent(int errorCode, const QString& errorMsg) {
  consolePrint(u"onNotifyEvent"_s);
  if (const auto vm = _target.lock()) vm->onNotifyEvent(errorCode, errorMsg);
}

VNPluginSSHControl::VNPluginSSHControl(std::shared_ptr<VNHost> host, PluginType type,
                                       std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginSSHControl::~VNPluginSSHControl() = default;

void VNPluginSSHControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _sshLib = std::make_unique<VNCoreLinkControlSSHInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginSSHControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNSSHListenerImpl>();
  ControlSSHListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

std::shared_ptr<VNSSHListenerImpl> VNPluginSSHControl::_sshListenerOwner() const {
  return std::dynamic_pointer_cast<VNSSHListenerImpl>(pluginListener);
}

bool VNPluginSSHControl::setSSHEventListener(const std::shared_ptr<ControlSSHListener>& target) {
  if (const auto listener = _sshListenerOwner()) listener->setTarget(target);
  return true;
}

std::optional<QString> VNPluginSSHControl::getRemoteAddress() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_sshLib) return std::nullopt;
  return _sshLib->control_ssh_get_localaddress(*pid);
}
