#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include "ble_client.h"
#include "smart_device_catalog.h"

// A nearby device that the Bluetooth scan found and matched to a catalogue entry. The pages that
// carry on the adding (network configuration) read its handle, name, info and image.
struct ScannedSmartDevice {
  vn::platform::BleDevice device;  // the Bluetooth client's handle on the device
  DeviceInfo info;                 // of the matched catalogue entry
  QString name;                    // the advertised name as displayed
  QString image;                   // the matched entry's picture asset
};

// A found device of the single-model scan, with the two lines its card shows.
struct ScannedSmartDeviceItem : ScannedSmartDevice {
  QString title;
  QString subtitle;
};

Q_DECLARE_METATYPE(ScannedSmartDevice)
Q_DECLARE_METATYPE(SmartDevice)
