#include "vn_core_link_control_cmd_interface.h"

#include <utility>

#include "native_utf8.h"
#include "native_widths.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

VNCoreLinkControlCMDInterface::VNCoreLinkControlCMDInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

qint64 VNCoreLinkControlCMDInterface::control_cmd_send_string(qint64 pluginId, const QString& text) {
  const NativeUtf8 copy(text);
  return _sendString(u32(pluginId), copy.get());
}
qint64 VNCoreLinkControlCMDInterface::control_cmd_send_key(qint64 pluginId, const QString& key) {
  const NativeUtf8 copy(key);
  return _sendKey(u32(pluginId), copy.get());
}
qint64 VNCoreLinkControlCMDInterface::control_cmd_send_char(qint64 pluginId, const QString& character) {
  const NativeUtf8 copy(character);
  return _sendChar(u32(pluginId), copy.get());
}
qint64 VNCoreLinkControlCMDInterface::control_cmd_change_screenbuffer_size(qint64 pluginId) {
  return _changeBuffer(u32(pluginId), 120, 9999);
}
qint64 VNCoreLinkControlCMDInterface::control_cmd_enable_hook_mode(qint64 pluginId) {
  return _enableHookMode(u32(pluginId));
}

VNCoreLinkControlSSHInterface::VNCoreLinkControlSSHInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

std::optional<QString> VNCoreLinkControlSSHInterface::control_ssh_get_localaddress(qint64 pluginId) {
  const char* address = _localAddress(u32(pluginId));
  if (address == nullptr) {
    return std::nullopt;
  }
  return QString::fromUtf8(address);
}
