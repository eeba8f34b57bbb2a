#pragma once

#include <memory>
#include <optional>

#include "model/camera/camera_property.h"
#include "vn_plugin_connector.h"

class ControlCameraListener;
class VNCameraListenerImpl;
class VNCoreLinkControlCameraInterface;

// The remote camera of a host. Every operation answers its fixed default without a plug-in id or
// without the camera interface, without calling the core.
class VNPluginCameraControl final : public VNPluginConnector {
 public:
  VNPluginCameraControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                        std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginCameraControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlCameraInterface* cameraLib() const { return _cameraLib.get(); }
  // Holds the camera view model weakly (a later call replaces it); always true.
  bool setCameraEventListener(const std::shared_ptr<ControlCameraListener>& target);

  qint64 getCount();
  std::optional<qint64> getCurrentDeviceId();
  std::optional<quint32> getCurrentFormat();
  // The count of the device's clarity formats; none without a plug-in id or interface.
  std::optional<quint32> getClarityList(qint64 deviceId);
  std::optional<qint64> connect(qint64 deviceId, qint64 width, qint64 height, qint64 frameRate);
  std::optional<qint64> closeCamera(qint64 deviceId);
  std::optional<qint64> disconnect();
  std::optional<qint64> bindView(const QString& viewId);
  std::optional<qint64> unBindView(const QString& viewId, quint32 value);
  std::optional<qint64> updateView(quint32 windowId);
  std::optional<qint64> setControlProperty(qint64 deviceId, qint64 property, qint64 value);
  // The core's fourth value is always 5; the binding sends it.
  std::optional<qint64> setResolutionType(qint64 resolutionType, qint64 deviceId);
  std::optional<qint64> startRecord(const QString& path);
  std::optional<qint64> stopRecord();
  // None without a plug-in id; zeros with a maximum of 100 without the interface. A maximum
  // below 1 is read as 100.
  std::optional<CameraProperty> getCameraVideoProperty(qint64 deviceId, qint64 index);

 private:
  std::shared_ptr<VNCameraListenerImpl> _cameraListenerOwner() const;

  std::unique_ptr<VNCoreLinkControlCameraInterface> _cameraLib;
};
