#pragma once

#include "control_camera_listener.h"

// The base of the camera view models: every camera event is only logged. The camera window's
// view model replaces what it handles.
class BaseRemoteCameraVM : public ControlCameraListener {
 public:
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
};
