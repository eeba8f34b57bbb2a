#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "base_listener.h"
#include "usbip_records.h"

// Events of a USB-over-IP plug-in (scope 6).
class ControlUsbipListener : public BaseListener {
 public:
  virtual void OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) = 0;
  // Message type 2; it carries no arguments and its meaning is the connector's.
  virtual void OnDeviceListChanged() = 0;
  virtual void OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) = 0;
};
