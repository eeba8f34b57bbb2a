#pragma once

#include <QtCore/QString>

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"

// A camera property as the core reports it.
struct CameraPropertyValue {
  int32_t value = 0;
  int32_t flags = 0;
};
struct CameraPropertyRange {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t step = 0;
  int32_t defaultValue = 0;
  int32_t flags = 0;
};

// Binding of the core's camera functions; each is looked up at its first call and kept. The
// plug-in id goes first, cut to 32 bits; texts go as UTF-8 copies freed after the call.
class VNCoreLinkControlCameraInterface final {
 public:
  explicit VNCoreLinkControlCameraInterface(vn::c_adapter::DynamicLibraryPtr library);

  qint64 control_camera_bind_view(qint64 pluginId, const QString& viewId);
  qint64 control_camera_unbind_view(qint64 pluginId, const QString& viewId, qint64 flag);
  qint64 control_camera_update_view(qint64 pluginId, qint64 windowId);
  qint64 control_camera_get_count(qint64 pluginId);
  qint64 control_camera_get_currentdeviceid(qint64 pluginId);
  qint64 control_camera_connect(qint64 pluginId, qint64 cameraIndex, qint64 width, qint64 height,
                                qint64 fourth);
  qint64 control_camera_disconnect(qint64 pluginId);
  qint64 control_camera_close(qint64 pluginId, qint64 cameraIndex);
  // The result code; the cells are read only when it is 0 (zero otherwise).
  qint64 control_camera_get_videoproperty(qint64 pluginId, qint64 cameraIndex, qint64 propertyId,
                                          CameraPropertyValue* out);
  qint64 control_camera_getvideoproperty_range(qint64 pluginId, qint64 cameraIndex, qint64 propertyId,
                                               CameraPropertyRange* out);
  qint64 control_camera_set_controlproperty(qint64 pluginId, qint64 cameraIndex, qint64 propertyId,
                                            qint64 value);
  // The core's fourth value is always 5.
  qint64 control_camera_set_resolutiontype(qint64 pluginId, qint64 cameraIndex, qint64 resolutionType);
  quint32 control_camera_get_currentformat(qint64 pluginId);
  quint32 control_camera_get_format(qint64 pluginId, qint64 cameraIndex);
  qint64 control_camera_start_record(qint64 pluginId, const QString& filePath);
  qint64 control_camera_stop_record(qint64 pluginId);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<int32_t(uint32_t, const char*)> _bindView{_library, "control_camera_bind_view"};
  Fn<int32_t(uint32_t, const char*, uint32_t)> _unbindView{_library, "control_camera_unbind_view"};
  Fn<int32_t(uint32_t, uint32_t)> _updateView{_library, "control_camera_update_view"};
  Fn<int32_t(uint32_t)> _getCount{_library, "control_camera_get_count"};
  Fn<int32_t(uint32_t)> _getCurrentDeviceId{_library, "control_camera_get_currentdeviceid"};
  Fn<int32_t(uint32_t, int, int32_t, int32_t, int32_t)> _connect{_library, "control_camera_connect"};
  Fn<int32_t(uint32_t)> _disconnect{_library, "control_camera_disconnect"};
  Fn<int32_t(uint32_t, int)> _close{_library, "control_camera_close"};
  Fn<int32_t(uint32_t, int, int32_t, int32_t*, int32_t*)> _getVideoProperty{
      _library, "control_camera_get_videoproperty"};
  Fn<int32_t(uint32_t, int, int32_t, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*)> _getPropertyRange{
      _library, "control_camera_getvideoproperty_range"};
  Fn<int32_t(uint32_t, int, int32_t, int32_t)> _setControlProperty{_library, "control_camera_set_controlproperty"};
  Fn<int32_t(uint32_t, int, int32_t, uint32_t)> _setResolutionType{_library, "control_camera_set_resolutiontype"};
  Fn<uint32_t(uint32_t)> _getCurrentFormat{_library, "control_camera_get_currentformat"};
  Fn<uint32_t(uint32_t, int)> _getFormat{_library, "control_camera_get_format"};
  Fn<int32_t(uint32_t, const char*)> _startRecord{_library, "control_camera_start_record"};
  Fn<int32_t(uint32_t)> _stopRecord{_library, "control_camera_stop_record"};
};
