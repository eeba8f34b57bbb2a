#pragma once

#include <QtCore/QString>

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"

// Binding of the core's USB-over-IP mapping functions; results are not used by the callers (the
// mapping's progress arrives as events).
class VNCoreLinkControlUsbipInterface final {
 public:
  explicit VNCoreLinkControlUsbipInterface(vn::c_adapter::DynamicLibraryPtr library);

  // `device`: the JSON text of the remote device's record.
  qint64 control_usbip_map_device(qint64 pluginId, const QString& device, bool reconnect = false);
  qint64 control_usbip_set_speed_limit(qint64 pluginId, qint64 enable, qint64 limit);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<int32_t(uint32_t, const char*, uint8_t)> _mapDevice{_library, "control_usbip_map_device"};
  Fn<int32_t(uint32_t, uint32_t, uint32_t)> _setSpeedLimit{_library, "control_usbip_set_speed_limit"};
};
