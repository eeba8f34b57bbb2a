#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <stdexcept>

#include "usbip_records.h"

// A service device record that does not have the shape the local service promises.
class UsbipDeviceDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One USB device of this PC as the local service's USB-over-IP endpoint reports it, exchanged as
// JSON between the service, `app` and the core. Reading is tolerant of missing values; writing
// gives every key in the service's order, so a record read and written keeps every value.
struct UsbipDevice {
  USBIP_DEV detail;
  UsbipDevicePerf perf;
  QString remoteId;
  QString remoteDesc;
  UsbipDeviceStatus status = UsbipDeviceStatus::none;
  bool connected = false;
  qint64 owerProcessId = 0;

  const QString& busid() const { return detail.busid; }
  const QString& name() const { return detail.name; }

  // Missing objects read as empty, missing texts as "", missing numbers as 0 (fractions truncated),
  // "Status" clamped to 0..6. A "Detail" or "Perf" that is not an object, or a number or text of
  // the wrong kind, throws UsbipDeviceDecodeError.
  static UsbipDevice fromJsonMap(const QJsonObject& json);
  // "Detail", "Perf", "RemoteId", "RemoteDesc", "Status", "Connected", "OwerProcessId" in this
  // order, with the detail and counter keys in theirs.
  QCborMap toJsonMap() const;
  // Compact JSON text of toJsonMap(), keys in order: what the core receives for a mapping.
  QByteArray toJsonText() const;

  // The service's device list: "" or malformed text, or a value that is not a list, is no device;
  // elements that are not objects are skipped. A malformed record fails the whole list.
  static QList<UsbipDevice> listFromJsonText(const QByteArray& text);
};

// The counters the core reports as the one JSON text the service's update_dev_perf takes:
// [{"busid", "tick", "recv.count", "recv.size", "send.count", "send.size"}, ...].
QByteArray usbipPerfReportsJson(const QList<UsbipDevicePerfReport>& reports);
