#include "credit_qr_overlay_controller.h"

void CreditQrOverlayController::attach(DeviceNameCallback deviceName, DeviceStatusCallback deviceStatus,
                                       ShowOverlayCallback showOverlay) {
  _deviceName = std::move(deviceName);
  _deviceStatus = std::move(deviceStatus);
  _showOverlay = std::move(showOverlay);
  if (_lastStatus && _deviceStatus) _deviceStatus(_lastStatus->code, _lastStatus->ok, _lastStatus->message);
}

void CreditQrOverlayController::detach() {
  _deviceName = nullptr;
  _deviceStatus = nullptr;
  _showOverlay = nullptr;
}

void CreditQrOverlayController::setHasAppAuthDevice(DeviceCode code, bool ok, const QString& message) {
  _lastStatus = _CreditAppDeviceStatus{code, ok, message};
  if (_deviceStatus) _deviceStatus(code, ok, message);
}

void CreditQrOverlayController::setAuthorizedDeviceName(const QString& name) {
  if (_deviceName) _deviceName(name);
}

void CreditQrOverlayController::showOverlay() {
  if (_showOverlay) _showOverlay();
}
