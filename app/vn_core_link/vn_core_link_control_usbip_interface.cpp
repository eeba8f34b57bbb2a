#include "vn_core_link_control_usbip_interface.h"

#include <utility>

#include "native_utf8.h"
#include "native_widths.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

VNCoreLinkControlUsbipInterface::VNCoreLinkControlUsbipInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

qint64 VNCoreLinkControlUsbipInterface::control_usbip_map_device(qint64 pluginId, const QString& device,
                                                                 bool reconnect) {
  const NativeUtf8 copy(device);
  return _mapDevice(u32(pluginId), copy.get(), reconnect ? 1 : 0);
}
qint64 VNCoreLinkControlUsbipInterface::control_usbip_set_speed_limit(qint64 pluginId, qint64 enable,
                                                                      qint64 limit) {
  return _setSpeedLimit(u32(pluginId), u32(enable), u32(limit));
}
