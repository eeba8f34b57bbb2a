#include "vn_plugin_camera_control.h"

#include "listener_managers.h"
#include "model/camera/vn_camera_listener_impl.h"
#include "vn_core_link_control_camera_interface.h"

namespace {
constexpr qint32 kCameraDefaultMaximum = 100;
}  // namespace

VNPluginCameraControl::VNPluginCameraControl(std::shared_ptr<VNHost> host, PluginType type,
                                             std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginCameraControl::~VNPluginCameraControl() = default;

void VNPluginCameraControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _cameraLib = std::make_unique<VNCoreLinkControlCameraInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginCameraControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNCameraListenerImpl>(
      std::static_pointer_cast<VNPluginConnector>(shared_from_this()));
  ControlCameraListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

std::shared_ptr<VNCameraListenerImpl> VNPluginCameraControl::_cameraListenerOwner() const {
  return std::dynamic_pointer_cast<VNCameraListenerImpl>(pluginListener);
}

bool VNPluginCameraControl::setCameraEventListener(const std::shared_ptr<ControlCameraListener>& target) {
  if (const auto listener = _cameraListenerOwner()) listener->setTarget(target);
  return true;
}

qint64 VNPluginCameraControl::getCount() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cameraLib) return 0;
  return _cameraLib->control_camera_get_count(*pid);
}

std::optional<qint64> VNPluginCameraControl::getCurrentDeviceId() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_get_currentdeviceid(*pid);
}

std::optional<quint32> VNPluginCameraControl::getCurrentFormat() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_get_currentformat(*pid);
}

std::optional<quint32> VNPluginCameraControl::getClarityList(qint64 deviceId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_get_format(*pid, deviceId);
}

std::optional<qint64> VNPluginCameraControl::connect(qint64 deviceId, qint64 width, qint64 height, qint64 frameRate) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_connect(*pid, deviceId, width, height, frameRate);
}

std::optional<qint64> VNPluginCameraControl::closeCamera(qint64 deviceId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_close(*pid, deviceId);
}

std::optional<qint64> VNPluginCameraControl::disconnect() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_disconnect(*pid);
}

std::optional<qint64> VNPluginCameraControl::bindView(const QString& viewId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_bind_view(*pid, viewId);
}

std::optional<qint64> VNPluginCameraControl::unBindView(const QString& viewId, quint32 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_unbind_view(*pid, viewId, value);
}

std::optional<qint64> VNPluginCameraControl::updateView(quint32 windowId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_update_view(*pid, windowId);
}

std::optional<qint64> VNPluginCameraControl::setControlProperty(qint64 deviceId, qint64 property, qint64 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_set_controlproperty(*pid, deviceId, property, value);
}

std::optional<qint64> VNPluginCameraControl::setResolutionType(qint64 resolutionType, qint64 deviceId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_set_resolutiontype(*pid, deviceId, resolutionType);
}

std::optional<qint64> VNPluginCameraControl::startRecord(const QString& path) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_start_record(*pid, path);
}

std::optional<qint64> VNPluginCameraControl::stopRecord() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return 0;
  if (!_cameraLib) return std::nullopt;
  return _cameraLib->control_camera_stop_record(*pid);
}

std::optional<CameraProperty> VNPluginCameraControl::getCameraVideoProperty(qint64 deviceId, qint64 index) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return std::nullopt;
  CameraProperty property;
  if (_cameraLib) {
    CameraPropertyValue value;
    const bool valueRead = _cameraLib->control_camera_get_videoproperty(*pid, deviceId, index, &value) == 0;
    CameraPropertyRange range;
    const bool rangeRead = _cameraLib->control_camera_getvideoproperty_range(*pid, deviceId, index, &range) == 0;
    property.lpValue = value.value;
    property.lpMin = range.minimum;
    property.lpMax = range.maximum;
    property.lpStep = range.step;
    property.lpDef = range.defaultValue;
    // One auto cell is shared by both calls: the range call's value stands when it wrote one.
    property.lpAuto = rangeRead ? range.flags : (valueRead ? value.flags : 0);
  }
  if (property.lpMax < 1) property.lpMax = kCameraDefaultMaximum;
  return property;
}
