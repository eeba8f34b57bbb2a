#include "vn_core_link_control_camera_interface.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "native_utf8.h"
#include "native_widths.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

namespace {

// Zeroed Int32 cells in native memory for the core to write into, freed with the object.
class CameraCells final {
 public:
  explicit CameraCells(size_t count)
      : _cells(static_cast<int32_t*>(std::calloc(count, sizeof(int32_t)))) {
    if (_cells == nullptr) {
      throw std::bad_alloc();
    }
  }
  ~CameraCells() { std::free(_cells); }
  CameraCells(const CameraCells&) = delete;
  CameraCells& operator=(const CameraCells&) = delete;
  int32_t* at(size_t index) { return _cells + index; }

 private:
  int32_t* _cells;
};

}  // namespace

VNCoreLinkControlCameraInterface::VNCoreLinkControlCameraInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

qint64 VNCoreLinkControlCameraInterface::control_camera_bind_view(qint64 pluginId, const QString& viewId) {
  const NativeUtf8 view(viewId);
  return _bindView(u32(pluginId), view.get());
}
qint64 VNCoreLinkControlCameraInterface::control_camera_unbind_view(qint64 pluginId, const QString& viewId,
                                                                    qint64 flag) {
  const NativeUtf8 view(viewId);
  return _unbindView(u32(pluginId), view.get(), u32(flag));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_update_view(qint64 pluginId, qint64 windowId) {
  return _updateView(u32(pluginId), u32(windowId));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_get_count(qint64 pluginId) {
  return _getCount(u32(pluginId));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_get_currentdeviceid(qint64 pluginId) {
  return _getCurrentDeviceId(u32(pluginId));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_connect(qint64 pluginId, qint64 cameraIndex,
                                                                qint64 width, qint64 height, qint64 fourth) {
  return _connect(u32(pluginId), i32(cameraIndex), i32(width), i32(height), i32(fourth));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_disconnect(qint64 pluginId) {
  return _disconnect(u32(pluginId));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_close(qint64 pluginId, qint64 cameraIndex) {
  return _close(u32(pluginId), i32(cameraIndex));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_get_videoproperty(qint64 pluginId, qint64 cameraIndex,
                                                                          qint64 propertyId,
                                                                          CameraPropertyValue* out) {
  CameraCells cells(2);
  const int32_t result = _getVideoProperty(u32(pluginId), i32(cameraIndex), i32(propertyId), cells.at(0),
                                           cells.at(1));
  *out = CameraPropertyValue{*cells.at(0), *cells.at(1)};
  return result;
}
qint64 VNCoreLinkControlCameraInterface::control_camera_getvideoproperty_range(qint64 pluginId,
                                                                               qint64 cameraIndex,
                                                                               qint64 propertyId,
                                                                               CameraPropertyRange* out) {
  CameraCells cells(5);
  const int32_t result = _getPropertyRange(u32(pluginId), i32(cameraIndex), i32(propertyId), cells.at(0),
                                           cells.at(1), cells.at(2), cells.at(3), cells.at(4));
  *out = CameraPropertyRange{*cells.at(0), *cells.at(1), *cells.at(2), *cells.at(3), *cells.at(4)};
  return result;
}
qint64 VNCoreLinkControlCameraInterface::control_camera_set_controlproperty(qint64 pluginId, qint64 cameraIndex,
                                                                            qint64 propertyId, qint64 value) {
  return _setControlProperty(u32(pluginId), i32(cameraIndex), i32(propertyId), i32(value));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_set_resolutiontype(qint64 pluginId, qint64 cameraIndex,
                                                                           qint64 resolutionType) {
  return _setResolutionType(u32(pluginId), i32(cameraIndex), i32(resolutionType), 5);
}
quint32 VNCoreLinkControlCameraInterface::control_camera_get_currentformat(qint64 pluginId) {
  return _getCurrentFormat(u32(pluginId));
}
quint32 VNCoreLinkControlCameraInterface::control_camera_get_format(qint64 pluginId, qint64 cameraIndex) {
  return _getFormat(u32(pluginId), i32(cameraIndex));
}
qint64 VNCoreLinkControlCameraInterface::control_camera_start_record(qint64 pluginId, const QString& filePath) {
  const NativeUtf8 path(filePath);
  return _startRecord(u32(pluginId), path.get());
}
qint64 VNCoreLinkControlCameraInterface::control_camera_stop_record(qint64 pluginId) {
  return _stopRecord(u32(pluginId));
}
