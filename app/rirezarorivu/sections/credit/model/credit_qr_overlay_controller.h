#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "credit_enums.h"

// The model's link to an open first-authorisation dialog. The last device status outlives the
// dialog, so that a dialog opened afterwards shows it at once.
class CreditQrOverlayController final {
 public:
  using DeviceNameCallback = std::function<void(const QString&)>;
  using DeviceStatusCallback = std::function<void(DeviceCode, bool, const QString&)>;
  using ShowOverlayCallback = std::function<void()>;

  void attach(DeviceNameCallback deviceName, DeviceStatusCallback deviceStatus, ShowOverlayCallback showOverlay);
  void detach();
  void setHasAppAuthDevice(DeviceCode code, bool ok, const QString& message);
  void setAuthorizedDeviceName(const QString& name);
  void showOverlay();
  void clearDeviceStatus() { _lastStatus.reset(); }

 private:
  struct _CreditAppDeviceStatus {
    DeviceCode code;
    bool ok;
    QString message;
  };
  DeviceNameCallback _deviceName;
  DeviceStatusCallback _deviceStatus;
  ShowOverlayCallback _showOverlay;
  std::optional<_CreditAppDeviceStatus> _lastStatus;
};
