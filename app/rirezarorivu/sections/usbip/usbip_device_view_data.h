#pragma once

#include <QtCore/QString>

#include "usbip_records.h"

// One row of the USB window: speeds are bytes per second and 0 unless this process owns the
// device's redirection.
struct UsbipDeviceViewData {
  QString name;
  qint64 upSpeed = 0;
  qint64 downSpeed = 0;
  UsbipDeviceStatus status = UsbipDeviceStatus::none;
  QString busId;
  QString remoteId;

  friend bool operator==(const UsbipDeviceViewData&, const UsbipDeviceViewData&) = default;
};
