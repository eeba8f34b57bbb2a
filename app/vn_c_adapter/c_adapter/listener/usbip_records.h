#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// Records of the USB-over-IP feature.

// A mapped USB device's state; the order is the core's wire order 0 to 6.
enum class UsbipDeviceStatus : int { none, waitMap, mapping, mapped, waitUnMap, unMapping, error };

// "UsbipDeviceStatus.<value>".
QString toString(UsbipDeviceStatus status);
// The status of wire value `value`; throws CoreDecodeError outside 0 to 6.
UsbipDeviceStatus usbipDeviceStatusFromWire(int value);

struct UsbipPacketCounter {
  qint64 count = 0;
  qint64 size = 0;

  QString toString() const;
  friend bool operator==(const UsbipPacketCounter&, const UsbipPacketCounter&) = default;
};

struct UsbipDevicePerfReport {
  QString busid;
  qint64 tick = 0;
  UsbipPacketCounter recv;
  UsbipPacketCounter send;

  // Keys "busid" (any value, as text; "" when absent), "tick", "recv.count", "recv.size",
  // "send.count", "send.size" (numbers truncated to integers; 0 when absent). A present counter
  // that is not a number throws CoreDecodeError.
  static UsbipDevicePerfReport fromJsonMap(const QJsonObject& json);
  QString toString() const;
};

// Performance of one device inside the USB device record.
struct UsbipDevicePerf {
  UsbipPacketCounter recvTotal;
  UsbipPacketCounter sendTotal;
  UsbipPacketCounter recvPerSecond;
  UsbipPacketCounter sendPerSecond;
  qint64 tick = 0;
};

// Descriptor of one USB device inside the USB device record.
struct USBIP_DEV {
  QString path;
  QString name;
  QString clazz;
  QString busid;
  qint64 busnum = 0;
  qint64 devnum = 0;
  qint64 speed = 0;
  qint64 idVendor = 0;
  qint64 idProduct = 0;
  qint64 bcdDevice = 0;
  qint64 bDeviceClass = 0;
  qint64 bDeviceSubClass = 0;
  qint64 bDeviceProtocol = 0;
  qint64 bConfigurationValue = 0;
  qint64 bNumConfigurations = 0;
  qint64 bNumInterfaces = 0;
};
