#pragma once

#include <memory>

#include "control_camera_listener.h"

class IPluginStateListener;

// The camera plug-in's event listener: writes each event's console trace, moves its connector to
// `success` on every image size and forwards the event to the camera view model, held weakly;
// dropped when no view model lives.
class VNCameraListenerImpl final : public ControlCameraListener {
 public:
  explicit VNCameraListenerImpl(std::weak_ptr<IPluginStateListener> connector) : _connector(std::move(connector)) {}

  void setTarget(const std::shared_ptr<ControlCameraListener>& target) { _target = target; }
  std::shared_ptr<ControlCameraListener> target() const { return _target.lock(); }

  void onReceiveCameraList() override;
  void onOperation(int deviceId, int result) override;
  void onImageSize(int width, int height) override;
  void onRender() override;
  void onReceiveEncodeData(const QString& data, int size) override;
  void onReceiveConfig(const QString& configs) override;
  void onReceiveCameraParam(const QString& params) override;
  void onNoResolutionInfo() override;
  void onConnectCount(int uCurrentCount, int uAllCount) override;
  void onStatusChanged(int status) override;

 private:
  std::weak_ptr<IPluginStateListener> _connector;
  std::weak_ptr<ControlCameraListener> _target;
};
