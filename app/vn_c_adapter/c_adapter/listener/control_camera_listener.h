#pragma once

#include <QtCore/QString>

#include "base_listener.h"

// Events of a remote camera plug-in (scope 7).
class ControlCameraListener : public BaseListener {
 public:
  virtual void onReceiveCameraList() = 0;
  virtual void onOperation(int deviceId, int result) = 0;
  virtual void onImageSize(int width, int height) = 0;
  virtual void onRender() = 0;
  virtual void onReceiveEncodeData(const QString& data, int size) = 0;
  virtual void onReceiveConfig(const QString& configs) = 0;
  virtual void onReceiveCameraParam(const QString& params) = 0;
  virtual void onNoResolutionInfo() = 0;
  virtual void onConnectCount(int uCurrentCount, int uAllCount) = 0;
  virtual void onStatusChanged(int status) = 0;
};
