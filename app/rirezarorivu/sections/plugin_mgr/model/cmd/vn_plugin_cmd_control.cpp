#include "vn_plugin_cmd_control.h"

#include "listener_managers.h"
#include "model/cmd/vn_cmd_listener_impl.h"
#include "vn_core_link_control_cmd_interface.h"

VNPluginCMDControl::VNPluginCMDControl(std::shared_ptr<VNHost> host, PluginType type,
                                       std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginCMDControl::~VNPluginCMDControl() = default;

void VNPluginCMDControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _cmdLib = std::make_unique<VNCoreLinkControlCMDInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginCMDControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNCMDListenerImpl>();
  ControlCMDListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

std::shared_ptr<VNCMDListenerImpl> VNPluginCMDControl::_cmdListenerOwner() const {
  return std::dynamic_pointer_cast<VNCMDListenerImpl>(pluginListener);
}

bool VNPluginCMDControl::setCmdEventListener(const std::shared_ptr<ControlCMDListener>& target) {
  if (const auto listener = _cmdListenerOwner()) listener->setTarget(target);
  return true;
}

bool VNPluginCMDControl::allowHookMode() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cmdLib) return false;
  return _cmdLib->control_cmd_enable_hook_mode(*pid) == 0;
}

bool VNPluginCMDControl::changeScreenSize(qint64 width, qint64 height) {
  Q_UNUSED(width) Q_UNUSED(height)
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cmdLib) return false;
  return _cmdLib->control_cmd_change_screenbuffer_size(*pid) == 0;
}

bool VNPluginCMDControl::sendString(const QString& text) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cmdLib) return false;
  return _cmdLib->control_cmd_send_string(*pid, text) == 0;
}

bool VNPluginCMDControl::sendKeyString(int character) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cmdLib) return false;
  return _cmdLib->control_cmd_send_key(*pid, QString(QChar(character))) == 0;
}

bool VNPluginCMDControl::sendChar(int character) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cmdLib) return false;
  return _cmdLib->control_cmd_send_char(*pid, QString(QChar(character))) == 0;
}
