#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

namespace vn::service_standin {

// The USB-over-IP endpoint's device table of the stand-in service: this PC's USB devices (read
// from a sysfs folder, bus ids as usbip writes them) and the demo devices of a seed file, each a
// device record {"Detail", "Perf", "RemoteId", "RemoteDesc", "Status", "Connected",
// "OwerProcessId"}. The client functions read and change it; a change is what the endpoint's
// clients hear as message 1259.
class UsbipDeviceTable final {
 public:
  static constexpr int kDeviceChanged = 1259;
  // Posted to a helper as it connects: the service's USB-over-IP side is up (item 1 is 1).
  static constexpr int kServerConnectStatus = 1261;

  // Devices below `sysfsDir` (".../usb/devices/<busnum>-<port>[.<port>...]" with idVendor and
  // idProduct), then those of `seedPath` (a JSON list of records; a missing file adds none).
  void load(const QString& sysfsDir, const QString& seedPath);
  void add(const QJsonObject& record) { _devices.append(record); }

  // Whether `fn` is one of the table's client functions.
  static bool handles(const QString& fn);
  // The answer of such a function; a change sets the changed mark.
  QJsonValue answer(const QString& fn, const QJsonArray& args);
  // A test's change of the table (control command "usbip"): {"add": record} adds a device or
  // replaces the one of its bus id, {"remove": bus id} removes one, {"change": {"busid", fields}}
  // sets the record's fields (its "Detail" stays). An error text, or "" when done.
  QString control(const QJsonObject& command);
  // Whether the table changed since the last call (and clears the mark).
  bool takeChanged();

  const QJsonArray& devices() const { return _devices; }

 private:
  // The record of bus id `busId`, or -1.
  qsizetype indexOf(const QString& busId) const;
  void setField(const QString& busId, const QString& key, const QJsonValue& value);

  QJsonArray _devices;
  bool _changed = false;
};

}  // namespace vn::service_standin
