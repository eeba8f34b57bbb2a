#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "dynamic_library.h"
#include "native_function.h"

// Binding of the core's remote-console functions.
class VNCoreLinkControlCMDInterface final {
 public:
  explicit VNCoreLinkControlCMDInterface(vn::c_adapter::DynamicLibraryPtr library);

  qint64 control_cmd_send_string(qint64 pluginId, const QString& text);
  qint64 control_cmd_send_key(qint64 pluginId, const QString& key);
  qint64 control_cmd_send_char(qint64 pluginId, const QString& character);
  // Always 120 columns and 9999 lines.
  qint64 control_cmd_change_screenbuffer_size(qint64 pluginId);
  qint64 control_cmd_enable_hook_mode(qint64 pluginId);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<int32_t(uint32_t, const char*)> _sendString{_library, "control_cmd_send_string"};
  Fn<int32_t(uint32_t, const char*)> _sendKey{_library, "control_cmd_send_key"};
  Fn<int32_t(uint32_t, const char*)> _sendChar{_library, "control_cmd_send_char"};
  Fn<int32_t(uint32_t, uint32_t, uint32_t)> _changeBuffer{_library, "control_cmd_change_screenbuffer_size"};
  Fn<int32_t(uint32_t)> _enableHookMode{_library, "control_cmd_enable_hook_mode"};
};

// Binding of the SSH feature's one core function.
class VNCoreLinkControlSSHInterface final {
 public:
  explicit VNCoreLinkControlSSHInterface(vn::c_adapter::DynamicLibraryPtr library);

  // None while the core has no address yet (never an empty text for the null address).
  std::optional<QString> control_ssh_get_localaddress(qint64 pluginId);

 private:
  vn::c_adapter::DynamicLibraryPtr _library;
  vn::c_adapter::NativeFunction<const char*(uint32_t)> _localAddress{_library, "control_ssh_get_localaddress"};
};

// The RDP and auxiliary-channel features work through the connector and the desktop binding;
// their bindings exist so that their controls are made like the others, and bind nothing.
class VNCoreLinkControlRdpInterface final {
 public:
  explicit VNCoreLinkControlRdpInterface(vn::c_adapter::DynamicLibraryPtr library)
      : _library(std::move(library)) {}

 private:
  vn::c_adapter::DynamicLibraryPtr _library;
};

class VNCoreLinkControlAuxiliaryChannelInterface final {
 public:
  explicit VNCoreLinkControlAuxiliaryChannelInterface(vn::c_adapter::DynamicLibraryPtr library)
      : _library(std::move(library)) {}

 private:
  vn::c_adapter::DynamicLibraryPtr _library;
};
